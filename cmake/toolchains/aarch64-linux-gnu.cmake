# Cross builds for 64-bit ARM Linux with Debian's cross compiler
# (g++-aarch64-linux-gnu), its C library in /usr/aarch64-linux-gnu, and the
# arm64 libraries of the private sysroot that scripts/arm64-sysroot.sh makes
# (QUELOR_ARM64_SYSROOT, from the cache variable or the environment).
# Programs built here run under qemu-aarch64, which CMake uses to list the
# tests and CTest to run them.
#
#   cmake -S . -B build-arm64 -G Ninja \
#       -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake \
#       -DQUELOR_ARM64_SYSROOT="$(scripts/arm64-sysroot.sh)"
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

include("${CMAKE_CURRENT_LIST_DIR}/CrossFolders.cmake")
quelor_cross_folder(QUELOR_ARM64_SYSROOT "the private sysroot of Debian's arm64 libraries that scripts/arm64-sysroot.sh prints")
quelor_cross_roots("${QUELOR_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${QUELOR_ARM64_SYSROOT}/usr/share/pkgconfig"
    "${QUELOR_ARM64_SYSROOT}" "${QUELOR_ARM64_SYSROOT}" /usr/aarch64-linux-gnu)

# Debian puts the architecture's own headers (libjpeg's jconfig.h, ...) in a
# multiarch folder that the cross compiler does not search by itself.
set(CMAKE_C_FLAGS_INIT "-isystem ${QUELOR_ARM64_SYSROOT}/usr/include/aarch64-linux-gnu")
set(CMAKE_CXX_FLAGS_INIT "${CMAKE_C_FLAGS_INIT}")

# The libraries' own dependencies (libpng's zlib, ...) are looked up in the
# sysroot when linking.
# Libraries named bare (-lz) are found there too. No run path names the
# sysroot (the binaries are packaged from the build folder): the emulator
# gets the sysroot's libraries through the loader's search path instead.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-L${QUELOR_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu -Wl,-rpath-link,${QUELOR_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu -Wl,-rpath-link,${QUELOR_ARM64_SYSROOT}/lib/aarch64-linux-gnu")
set(CMAKE_SKIP_BUILD_RPATH ON)
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${CMAKE_EXE_LINKER_FLAGS_INIT}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${CMAKE_EXE_LINKER_FLAGS_INIT}")

find_program(QUELOR_QEMU_AARCH64 qemu-aarch64)
if(QUELOR_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${QUELOR_QEMU_AARCH64};-L;/usr/aarch64-linux-gnu;-E;LD_LIBRARY_PATH=${QUELOR_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu:${QUELOR_ARM64_SYSROOT}/lib/aarch64-linux-gnu")
endif()
