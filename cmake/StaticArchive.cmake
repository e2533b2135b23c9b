# A system library that goes into the plug-in rather than beside it: the
# INTERFACE target `target` links the library's static archive where Debian
# ships one, so that the module needs nothing extra on the producer's machine,
# and keeps the archive's symbols out of the module's exports (another
# plug-in in the same host may load its own copy). Where there is no archive,
# it links the shared library that pkg-config names.
#
#   quelor_static_archive(<target> <pkg-config module> <archive file name>)
find_package(PkgConfig REQUIRED)

function(quelor_static_archive target module archive)
    pkg_check_modules(${target}_pc REQUIRED IMPORTED_TARGET ${module})
    find_library(${target}_ARCHIVE NAMES ${archive} HINTS ${${target}_pc_LIBRARY_DIRS})
    if(${target}_ARCHIVE)
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${${target}_pc_INCLUDE_DIRS})
        target_link_libraries(${target} INTERFACE "${${target}_ARCHIVE}")
        target_link_options(${target} INTERFACE "LINKER:--exclude-libs,${archive}")
    else()
        add_library(${target} ALIAS PkgConfig::${target}_pc)
    endif()
endfunction()
