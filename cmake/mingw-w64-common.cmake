# What both MinGW-w64 toolchain files share; SDV_MINGW_TRIPLE names the target.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model, because GCC 12's win32 model lacks std::thread and
# std::mutex; its runtime is linked statically (see Windows.cmake).
find_program(SDV_MINGW_GCC NAMES ${SDV_MINGW_TRIPLE}-gcc-posix ${SDV_MINGW_TRIPLE}-gcc)
find_program(SDV_MINGW_GXX NAMES ${SDV_MINGW_TRIPLE}-g++-posix ${SDV_MINGW_TRIPLE}-g++)
if(NOT SDV_MINGW_GCC OR NOT SDV_MINGW_GXX)
    message(FATAL_ERROR "${SDV_MINGW_TRIPLE}-g++ not found (scripts/deps.sh installs it)")
endif()
set(CMAKE_C_COMPILER ${SDV_MINGW_GCC})
set(CMAKE_CXX_COMPILER ${SDV_MINGW_GXX})

set(CMAKE_FIND_ROOT_PATH /usr/${SDV_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
