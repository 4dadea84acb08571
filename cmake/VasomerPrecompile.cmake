# Precompiled Qt headers.
#
# Most of a first build's compiler time went into reading the same Qt headers
# again for every file (a widget's file reads QtWidgets, QtGui and QtCore
# first). The test programs and the benchmarks of one folder share one
# precompiled set for each combination of libraries they link. The libraries
# read them once a batch of files instead (cmake/VasomerLibrary.cmake), without
# the page faults of loading a precompiled header in each; only a library
# built file by file (-DCMAKE_UNITY_BUILD=OFF) precompiles, once, the Qt
# headers that at least about a third of its files include (directly or
# through our headers), counted from a build's dependency files.
#
# The compiler includes the set ahead of each file's own lines. Qt's headers
# have include guards and their include folders stay system folders, so no
# file's meaning changes and no warning comes or goes. A file that forgets to
# include what it uses still fails the build without them, which
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON gives (and the Windows compile check,
# which reads the sources as they are). The fuzz build (clang, instrumented
# for libFuzzer) is left as it was: it is built seldom, and clang's
# precompiled headers were not tried with that instrumentation.
#
# ccache caches a file compiled with a precompiled header only with
# "sloppiness = pch_defines,time_macros" in its configuration (docs/building.md). Where
# the build's launcher is a ccache without them, every file would miss the
# cache: the headers are then not precompiled, and configuring says why.

set(vasomer_precompiled_VasomerCore
    QString QObject QList QStringList QByteArray QMap QVariant QLoggingCategory
    QFile QFileInfo QCoreApplication QJsonDocument QJsonObject QDateTime)
set(vasomer_precompiled_VasomerSignal
    QString QList QObject QLoggingCategory QDebug QColor QJsonObject QMap QDateTime QByteArray)
set(vasomer_precompiled_VasomerDevices
    QString QList QObject QByteArray QPointF QFile QStringList QLoggingCategory QMetaObject
    QJsonObject QJsonDocument QJsonArray QVariant QMap QPair QDateTime QSet QFileInfo)
set(vasomer_precompiled_VasomerWidgets
    QWidget QString QList QObject QStringList QSize QMap QColor QIcon QPixmap QSharedPointer
    QMetaObject QGridLayout QHBoxLayout QPushButton QLabel QRect QPointer QTransform QVariant
    QPainter QCoreApplication)
set(vasomer_precompiled_VasomerApp
    QWidget QString QList QObject QStringList QMap QSize QCoreApplication QVariant QColor
    QIcon QMetaObject QPointF QPair QJsonArray QJsonObject QJsonDocument QMetaProperty
    QMetaEnum QVBoxLayout QHBoxLayout QPointer QByteArray)
# Every test program links the test support, and with it QtWidgets and QtTest.
set(vasomer_precompiled_TESTS
    QTest QSignalSpy QTemporaryDir QDir QFile QFileInfo QStandardPaths QApplication QWidget
    QLabel QPushButton QLineEdit QTimer QPointer QString QStringList QList QObject QMap
    QVariant QJsonObject QJsonDocument)
set(vasomer_precompiled_BENCHMARKS
    QApplication QCoreApplication QTemporaryDir QFile QDir QStandardPaths QTimer QElapsedTimer
    QList QString QStringList QWidget QLabel)

set(vasomer_precompiled_ccache_ok ON)
set(vasomer_launcher "${CMAKE_CXX_COMPILER_LAUNCHER}")
if(NOT vasomer_launcher)
    set(vasomer_launcher "$ENV{CMAKE_CXX_COMPILER_LAUNCHER}")
endif()
list(FILTER vasomer_launcher INCLUDE REGEX "ccache")
if(vasomer_launcher)
    list(GET vasomer_launcher 0 vasomer_launcher)
    execute_process(COMMAND "${vasomer_launcher}" -k sloppiness
                    OUTPUT_VARIABLE vasomer_sloppiness ERROR_QUIET RESULT_VARIABLE vasomer_result)
    if(NOT vasomer_result EQUAL 0 OR NOT vasomer_sloppiness MATCHES "pch_defines" OR NOT vasomer_sloppiness MATCHES "time_macros")
        set(vasomer_precompiled_ccache_ok OFF)
        message(STATUS "Qt's headers are not precompiled: ccache would compile every file again without "
                       "\"sloppiness = pch_defines,time_macros\" in its configuration")
    endif()
endif()

function(vasomer_precompiled_enabled variable)
    if(VASOMER_FUZZ OR CMAKE_DISABLE_PRECOMPILE_HEADERS OR NOT vasomer_precompiled_ccache_ok)
        set(${variable} OFF PARENT_SCOPE)
    else()
        set(${variable} ON PARENT_SCOPE)
    endif()
endfunction()

# vasomer_precompile_headers(<target> <set>)
#
# Precompiles the Qt headers of <set> (a library's name, TESTS or BENCHMARKS)
# for <target>'s C++ files. Files ending in _win.cpp go without: they define
# what the Windows headers need before any include.
function(vasomer_precompile_headers target set)
    vasomer_precompiled_enabled(enabled)
    if(NOT enabled OR NOT DEFINED vasomer_precompiled_${set})
        return()
    endif()
    set(headers ${vasomer_precompiled_${set}})
    list(TRANSFORM headers REPLACE "^(.+)$" "$<$<COMPILE_LANGUAGE:CXX>:<\\1>>")
    target_precompile_headers(${target} PRIVATE ${headers})
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "_win\\.cpp$")
    if(sources)
        set_source_files_properties(${sources} TARGET_DIRECTORY ${target}
                                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()

# vasomer_share_precompiled_headers(<set> <targets>...)
#
# Programs of <set> (TESTS or BENCHMARKS) in one folder that link the same
# libraries share one precompiled header; a program whose libraries no other
# there has keeps reading the headers itself, as one precompiled for it alone
# would cost more than it saves. Decided once the folder is read, when each
# program has all its libraries: those decide Qt's macros (QT_WIDGETS_LIB,
# QT_NETWORK_LIB), as the folder decides QtTest's (QT_TESTCASE_BUILDDIR), which
# the headers ask for, and the compiler refuses a precompiled header made
# with other macros.
function(vasomer_share_precompiled_headers set)
    vasomer_precompiled_enabled(enabled)
    if(NOT enabled)
        return()
    endif()
    foreach(target ${ARGN})
        set_property(DIRECTORY APPEND PROPERTY VASOMER_PRECOMPILED_SHARERS "${set}:${target}")
    endforeach()
    get_property(scheduled DIRECTORY PROPERTY VASOMER_PRECOMPILED_SCHEDULED)
    if(NOT scheduled)
        set_property(DIRECTORY PROPERTY VASOMER_PRECOMPILED_SCHEDULED ON)
        cmake_language(DEFER CALL _vasomer_share_precompiled_headers)
    endif()
endfunction()

function(_vasomer_share_precompiled_headers)
    get_property(sharers DIRECTORY PROPERTY VASOMER_PRECOMPILED_SHARERS)
    set(keys "")
    foreach(sharer ${sharers})
        string(REGEX MATCH "^[^:]+" set "${sharer}")
        string(REGEX REPLACE "^[^:]+:" "" target "${sharer}")
        get_target_property(libraries ${target} LINK_LIBRARIES)
        list(SORT libraries)
        string(SHA1 key "${set};${libraries}")
        if(NOT key IN_LIST keys)
            list(APPEND keys ${key})
            set(key_${key}_set ${set})
            set(key_${key}_libraries ${libraries})
            set(key_${key}_targets "")
        endif()
        list(APPEND key_${key}_targets ${target})
    endforeach()
    foreach(key ${keys})
        list(LENGTH key_${key}_targets count)
        if(count LESS 2)
            continue()
        endif()
        # The holder is a program too: a library's files are compiled as
        # position-independent code of another kind, which the compiler
        # refuses to mix in one precompiled header.
        get_property(number GLOBAL PROPERTY VASOMER_PRECOMPILED_HOLDERS)
        math(EXPR number "${number} + 1")
        set_property(GLOBAL PROPERTY VASOMER_PRECOMPILED_HOLDERS ${number})
        set(holder "vasomer_precompiled_${number}")
        set(main "${CMAKE_CURRENT_BINARY_DIR}/${holder}.cpp")
        file(CONFIGURE OUTPUT "${main}" CONTENT "int main()\n{\n    return 0;\n}\n")
        add_executable(${holder} "${main}")
        target_link_libraries(${holder} PRIVATE ${key_${key}_libraries})
        list(GET key_${key}_targets 0 first)
        get_target_property(includes ${first} INCLUDE_DIRECTORIES)
        if(includes)
            target_include_directories(${holder} PRIVATE ${includes})
        endif()
        vasomer_precompile_headers(${holder} ${key_${key}_set})
        foreach(target ${key_${key}_targets})
            target_precompile_headers(${target} REUSE_FROM ${holder})
        endforeach()
    endforeach()
endfunction()
