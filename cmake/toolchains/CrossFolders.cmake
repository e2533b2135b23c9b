# Shared by the cross toolchain files: where a cross build takes its
# libraries, headers, packages and pkg-config files from.

# A folder the toolchain needs, from the cache variable or the environment;
# kept for the compiler checks, which read the toolchain again in a fresh
# project.
macro(quelor_cross_folder variable what)
    if(NOT ${variable} AND DEFINED ENV{${variable}})
        set(${variable} "$ENV{${variable}}")
    endif()
    if(NOT ${variable})
        message(FATAL_ERROR "Set ${variable} to ${what}")
    endif()
    set(${variable} "${${variable}}" CACHE PATH "${what}")
    list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ${variable})
endmacro()

# Libraries, headers and packages from the given folders only, never from
# this machine's own; programs from this machine. pkg-config reads the .pc
# files in pkgconfig_path and prefixes their paths with sysroot ("" for none).
macro(quelor_cross_roots pkgconfig_path sysroot)
    set(CMAKE_FIND_ROOT_PATH ${ARGN})
    set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
    set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
    set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
    set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
    set(ENV{PKG_CONFIG_DIR} "")
    set(ENV{PKG_CONFIG_LIBDIR} "${pkgconfig_path}")
    set(ENV{PKG_CONFIG_SYSROOT_DIR} "${sysroot}")
endmacro()
