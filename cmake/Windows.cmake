# Settings of the Windows (MinGW-w64) build, included after project().

if(HOST_VERSION EQUAL 16 AND NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
    message(FATAL_ERROR "host 16 is 32-bit: use -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake")
elseif(NOT HOST_VERSION EQUAL 16 AND NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
    message(FATAL_ERROR "host ${HOST_VERSION} is 64-bit: use -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake")
endif()

# Every program and DLL in one folder, so that Windows finds the DLLs beside
# the program that loads them (the module is a LIBRARY output).
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
# The host's libraries are GSRoot.dll, InputOutput.dll and DG.dll, the names
# the module's import table records.
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_IMPORT_LIBRARY_PREFIX "")
# No MinGW runtime DLLs to ship: libgcc, libstdc++ and winpthread go into
# each program and DLL.
add_link_options(-static)

# nlohmann/json is header-only and Debian has no MinGW package of it: the
# stand-in takes Debian's headers, but not the rest of /usr/include, whose C
# library headers would shadow MinGW's.
if(EXISTS /usr/include/nlohmann)
    file(COPY /usr/include/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/native-headers)
    include_directories(SYSTEM ${CMAKE_BINARY_DIR}/native-headers)
endif()

if(CMAKE_CROSSCOMPILING)
    # The resource compiler runs during the build: build it for this machine.
    include(ExternalProject)
    set(SDV_RESCOMP_DIR ${CMAKE_BINARY_DIR}/rescomp-native)
    ExternalProject_Add(rescomp-native
        SOURCE_DIR ${CMAKE_SOURCE_DIR}/cmake/native-rescomp
        BINARY_DIR ${SDV_RESCOMP_DIR}
        CMAKE_ARGS -DSDV_SOURCE_DIR=${CMAKE_SOURCE_DIR} -DCMAKE_BUILD_TYPE=Release
        INSTALL_COMMAND ""
        BUILD_ALWAYS ON
        BUILD_BYPRODUCTS ${SDV_RESCOMP_DIR}/rescomp/rescomp)
    add_executable(rescomp IMPORTED GLOBAL)
    set_target_properties(rescomp PROPERTIES IMPORTED_LOCATION ${SDV_RESCOMP_DIR}/rescomp/rescomp)
    add_dependencies(rescomp rescomp-native)

    # Tests run under Wine, in a prefix of the build tree's own architecture.
    find_program(SDV_WINE wine)
    if(NOT SDV_WINE)
        set(SDV_WINE wine)
    endif()
    # The wrapper waits for the server after making the prefix, and stops a
    # leftover one before making it again.
    find_program(SDV_WINESERVER wineserver)
    if(NOT SDV_WINESERVER)
        set(SDV_WINESERVER wineserver)
    endif()
    set(SDV_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(SDV_WINE_ARCH win32)
    else()
        set(SDV_WINE_ARCH win64)
    endif()
    # The wrapper holds each path in single quotes: a quote of the path's own
    # closes them, stands escaped and opens them again.
    foreach(path SDV_WINE SDV_WINESERVER SDV_WINE_PREFIX)
        string(REPLACE "'" "'\\''" ${path} "${${path}}")
    endforeach()
    configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
    # Discover the tests when ctest runs, so that building needs no Wine.
    set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
endif()
