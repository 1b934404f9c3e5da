# Cross build of the 64-bit Windows modules (hosts 15, 17, 18) with Debian's
# MinGW-w64 (g++-mingw-w64-x86-64):
#   cmake -S . -B build/w18 -DHOST_VERSION=18 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(SDV_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
