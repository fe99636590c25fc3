# The part of the Windows toolchain files that both architectures share:
# Debian's mingw-w64 -posix compilers (the -win32 ones lack std::mutex),
# static linking so that programs import only system DLLs, and Wine to run
# the cross-built tests. The including file sets quillane_mingw_triplet.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${quillane_mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${quillane_mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${quillane_mingw_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${quillane_mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Wine through a wrapper that starts a program again when Wine itself failed
# to start it (see the script).
set(CMAKE_CROSSCOMPILING_EMULATOR bash ${CMAKE_CURRENT_LIST_DIR}/../../tests/windows/wine_run.sh)
