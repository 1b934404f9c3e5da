# Cross build of the 32-bit Windows module (host 16) with Debian's MinGW-w64
# (g++-mingw-w64-i686):
#   cmake -S . -B build/w16 -DHOST_VERSION=16 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
set(SDV_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
