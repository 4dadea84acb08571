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
# on an include between app/'s floors, which one library holds.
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
    vasomer_precompile_headers(${target} ${target})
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
