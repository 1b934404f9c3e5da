# Boost's headers (Debian libboost-dev; header-only here: Boost.Geometry) as
# the interface target sdv::boost. A MinGW build gets a folder of its own
# that holds only a link named boost to the system's Boost headers, so that
# the cross compiler sees no other header of the build machine.
if(CMAKE_CROSSCOMPILING)
    find_path(SDV_BOOST_ROOT boost/geometry.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
else()
    find_path(SDV_BOOST_ROOT boost/geometry.hpp)
endif()
if(NOT SDV_BOOST_ROOT)
    message(FATAL_ERROR "Boost.Geometry's headers not found (scripts/deps.sh installs libboost-dev)")
endif()
add_library(sdv_boost INTERFACE)
add_library(sdv::boost ALIAS sdv_boost)
if(CMAKE_CROSSCOMPILING)
    set(SDV_BOOST_INCLUDE ${CMAKE_BINARY_DIR}/boost-include)
    file(MAKE_DIRECTORY ${SDV_BOOST_INCLUDE})
    file(CREATE_LINK ${SDV_BOOST_ROOT}/boost ${SDV_BOOST_INCLUDE}/boost SYMBOLIC)
else()
    set(SDV_BOOST_INCLUDE ${SDV_BOOST_ROOT})
endif()
# As system headers: their warnings are not ours to make errors of.
target_include_directories(sdv_boost SYSTEM INTERFACE ${SDV_BOOST_INCLUDE})
# Boost's notes at every compile of Rings.cpp, each turned off by Boost's
# own switch for it and nothing else: Boost.Geometry's R-tree (which its
# algorithms include too) still includes the deprecated
# <boost/detail/no_exceptions_support.hpp>; and Boost.Math warns of a
# missing C++11 feature where Boost finds no thread_local (the 32-bit MinGW
# build).
target_compile_definitions(sdv_boost INTERFACE BOOST_ALLOW_DEPRECATED_HEADERS BOOST_MATH_DISABLE_DEPRECATED_03_WARNING)
