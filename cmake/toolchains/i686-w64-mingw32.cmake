# Cross build for 32-bit Windows with mingw-w64. The processor name makes the
# top-level CMakeLists add -msse2 -mfpmath=sse, so that the frames come out
# bit-identical to the 64-bit builds.
set(quillane_mingw_triplet i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
