# Cross build for Windows x86-64 with MinGW-w64 (Debian's
# g++-mingw-w64-x86-64-posix, whose POSIX thread model gives std::thread).
# Programs are linked statically, so nothing has to be shipped beside them,
# and run under wine where the build or the tests run one (see
# scripts/wine-run).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SEALWICK_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SEALWICK_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SEALWICK_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${SEALWICK_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SEALWICK_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)

# GCC 12 warns of an overlapping memcpy inside libstdc++'s string
# concatenation at -O2 where none can happen (GCC bug 105329, fixed in 13).
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")
