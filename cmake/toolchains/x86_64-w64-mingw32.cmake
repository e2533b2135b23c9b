# Cross builds of the engine for 64-bit Windows with Debian's MinGW cross
# compiler (its POSIX-threads variant, for std::thread and std::mutex) and the
# FFTW that scripts/mingw-fftw.sh builds (QUELOR_MINGW_FFTW, from the cache
# variable or the environment). Programs are linked statically, so that they
# run under wine without the compiler's DLLs; CMake lists the tests through
# wine64.
#
#   cmake -S . -B build-windows -G Ninja -DQUELOR_WITH_JUCE=OFF \
#       -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake \
#       -DQUELOR_MINGW_FFTW="$(scripts/mingw-fftw.sh)"
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

include("${CMAKE_CURRENT_LIST_DIR}/CrossFolders.cmake")
quelor_cross_folder(QUELOR_MINGW_FFTW "the FFTW for MinGW that scripts/mingw-fftw.sh prints")
quelor_cross_roots("${QUELOR_MINGW_FFTW}/lib/pkgconfig" "" "${QUELOR_MINGW_FFTW}" /usr/x86_64-w64-mingw32)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(QUELOR_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(QUELOR_WINE64 NAMES wine64)
if(QUELOR_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${QUELOR_WINE64}")
endif()
