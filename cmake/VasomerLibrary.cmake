# vasomer_add_library(<target> SOURCES <files>... [DEPENDS <libs>...])
#
# The sources are named one by one (relative to the calling folder), so that a
# new file is a deliberate change and CMake reconfigures when the list changes.
# Files ending in _win are built on Windows only, _unix everywhere else; both
# are listed.
function(vasomer_add_library target)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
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
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
endfunction()
