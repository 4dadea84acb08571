# AUTOMOC does not notice that a re-glob brought new headers into a target:
# it then skips moc for them and the link fails on missing vtables. When the
# source list changes, the autogen time stamp is removed so that moc runs again.
function(vasomer_autogen_follows_sources target sources)
    set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
    string(REPLACE ";" "\n" content "${sources}")
    set(previous "")
    if(EXISTS "${list_file}")
        file(READ "${list_file}" previous)
    endif()
    if(NOT previous STREQUAL content)
        file(WRITE "${list_file}" "${content}")
        file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
    endif()
endfunction()

# vasomer_add_library(<target> [DEPENDS <libs>...] [EXCLUDE <files>...])
#
# Every .cpp/.h in the calling folder and its platform/ subfolder belongs to the
# library; files ending in _win are built on Windows only, _unix everywhere else.
# EXCLUDE names files (relative to the calling folder) that belong elsewhere,
# such as the executable's main.cpp.
function(vasomer_add_library target)
    cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
    if(WIN32)
        list(FILTER sources EXCLUDE REGEX "_unix\\.(cpp|h)$")
    else()
        list(FILTER sources EXCLUDE REGEX "_win\\.(cpp|h)$")
    endif()
    foreach(excluded ${ARG_EXCLUDE})
        list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${excluded}")
    endforeach()
    add_library(${target} STATIC ${sources})
    vasomer_autogen_follows_sources(${target} "${sources}")
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
endfunction()
