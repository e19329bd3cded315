# Cross-builds the Windows x64 deliverables on Linux with MinGW-w64.
#
# The -posix compilers are the ones with std::thread and std::mutex (through
# winpthreads); the GCC and C++ runtimes and winpthreads are linked in
# statically, so nothing but Windows' own DLLs has to sit beside the program
# or the plug-in.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELORIN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELORIN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELORIN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VELORIN_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${VELORIN_MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${VELORIN_MINGW_TRIPLET}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${VELORIN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Programs built here run under wine when a test starts them.
find_program(VELORIN_WINE wine)
if(VELORIN_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${VELORIN_WINE}")
endif()
