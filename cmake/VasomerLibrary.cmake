include(VasomerPrecompile)

# vasomer_add_library(<target> SOURCES <files>...
#                     [DEPENDS <libs>...] [PRIVATE_DEPENDS <libs>...])
#
# The sources are named one by one (relative to the calling folder), so that a
# new file is a deliberate change and CMake reconfigures when the list changes.
# Files ending in _win are built on Windows only, _unix everywhere else; both
# are listed.
#
# DEPENDS are the libraries whose headers the library's own headers include:
# its users compile against them too. PRIVATE_DEPENDS are used by its sources
# only; their include folders and definitions stay inside (a static library
# still hands them on to the final link).
#
# Headers are included from the source root ("core/settings/zrsettings.h"), yet a
# library sees only its own folder and those of the libraries it links: its
# include folder is a folder of the build tree that holds a single link, named
# like the library's folder, to that folder. So the device layer cannot include
# a widget header without linking the toolkit, and the build_layers test
# (tools/buildcheck/layercheck.py) fails on a link up or across the layers and
# on an include up the floors inside a library (app/, core/, devices/, widgets/).
function(vasomer_add_library target)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
    if(NOT ARG_SOURCES)
        message(FATAL_ERROR "vasomer_add_library(${target}): no SOURCES")
    endif()
    set(sources ${ARG_SOURCES})
    if(WIN32)
        list(FILTER sources EXCLUDE REGEX "_unix\\.(cpp|h)$")
    else()
        list(FILTER sources EXCLUDE REGEX "_win\\.(cpp|h)$")
    endif()
    list(TRANSFORM sources PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
    add_library(${target} STATIC ${sources})
    vasomer_include_root(root "${CMAKE_CURRENT_SOURCE_DIR}")
    target_include_directories(${target} PUBLIC "${root}")
    if(ARG_DEPENDS)
        target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
    endif()
    if(ARG_PRIVATE_DEPENDS)
        target_link_libraries(${target} PRIVATE ${ARG_PRIVATE_DEPENDS})
    endif()
    # Batches read Qt's headers once for several files already; a precompiled
    # header of over 100 MB loaded by each of them costs page faults, which
    # most virtual machines make dear (docs/building.md, Measured figures).
    vasomer_unity_build(${target} batched)
    if(NOT batched)
        vasomer_precompile_headers(${target} ${target})
    endif()
endfunction()

# vasomer_unity_build(<target> <variable>)
#
# Compiles the library's files in batches of VASOMER_UNITY_BATCH_SIZE, each
# batch one file that includes them, so that the Qt headers they share are
# read and their templates compiled once a batch instead of once a file, and
# sets <variable> to whether it does; the test programs, one file each, go as
# they are. CMake's own switch decides:
# -DCMAKE_UNITY_BUILD=OFF compiles every file alone (which shows a file that
# forgets an include), =ON every target in batches.
#
# A file in a batch is an included file to the compiler, and GCC then warns
# of each class of ours with a member of a type from the file's anonymous
# namespace (a Private with a helper of its file), as it would in a header.
# That warning is kept for the headers, which the test programs and the plain
# build compile file by file, and left out of the batches. Files ending in
# _win.cpp go alone: they define what the Windows headers need before any
# include.
# Sixteen: each batch reads the Qt headers and compiles their templates once,
# so fewer batches cost fewer core-minutes, while a library of sixty files
# still gives four batches to run side by side (docs/building.md).
set(VASOMER_UNITY_BATCH_SIZE 16 CACHE STRING "Files per batch of a library's unity build")
function(vasomer_unity_build target variable)
    if(DEFINED CMAKE_UNITY_BUILD)
        get_target_property(unity ${target} UNITY_BUILD)
    else()
        set(unity ON)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
    endif()
    set(${variable} ${unity} PARENT_SCOPE)
    if(NOT unity)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${VASOMER_UNITY_BATCH_SIZE})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "_win\\.cpp$")
    if(sources)
        set_source_files_properties(${sources} TARGET_DIRECTORY ${target}
                                    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
endfunction()

# vasomer_include_root(<variable> <folder>)
#
# Sets <variable> to a folder of the build tree in which only <folder> can be
# found, under its own name. Where no symbolic link can be made (Windows
# without the right to make one) it is the source root: the build then relies
# on build_layers alone.
function(vasomer_include_root variable folder)
    get_filename_component(name "${folder}" NAME)
    set(root "${PROJECT_BINARY_DIR}/include-roots/${name}")
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${folder}" "${root}/${name}" RESULT result SYMBOLIC)
    if(NOT result STREQUAL "0")
        message(STATUS "No link to ${name}/ could be made (${result}): ${name} sees the whole source tree")
        set(root "${PROJECT_SOURCE_DIR}")
    endif()
    set(${variable} "${root}" PARENT_SCOPE)
endfunction()
