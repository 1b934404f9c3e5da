# The add-on: the shell, geometry and tools subsystems with the kit, built
# once as objects; the module adds the embedded resources and exports only
# the two binding functions. Tests link the same objects in-process.
file(GLOB SDV_ADDON_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/shell/*.cpp
    ${CMAKE_SOURCE_DIR}/geometry/*.cpp
    ${CMAKE_SOURCE_DIR}/tools/*.cpp)

add_library(sdvaddon OBJECT ${SDV_ADDON_SOURCES})
set_target_properties(sdvaddon PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(sdvaddon PUBLIC ${CMAKE_SOURCE_DIR}/kit ${CMAKE_SOURCE_DIR}/shell)
target_link_libraries(sdvaddon PUBLIC sdvkit GSRoot InputOutput DG)
target_compile_options(sdvaddon PRIVATE ${SDV_WARNINGS})

add_library(${SDV_MODULE_NAME} MODULE
    $<TARGET_OBJECTS:sdvaddon>
    $<TARGET_OBJECTS:sdvkit>
    $<TARGET_OBJECTS:sdvresources>)
set_target_properties(${SDV_MODULE_NAME} PROPERTIES PREFIX "")
target_link_libraries(${SDV_MODULE_NAME} PRIVATE GSRoot InputOutput DG ${CMAKE_DL_LIBS})
if(WIN32)
    # The host loads Windows plug-ins named .apx and calls the two exports by
    # ordinal; the .def file is the whole export table.
    set_target_properties(${SDV_MODULE_NAME} PROPERTIES SUFFIX ".apx")
    target_sources(${SDV_MODULE_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/Sindovaris.def)
else()
    target_link_options(${SDV_MODULE_NAME} PRIVATE
        -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/exports.map -Wl,--no-undefined)
endif()
set(SDV_MODULE_FILE $<TARGET_FILE:${SDV_MODULE_NAME}>)
