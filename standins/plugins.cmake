# Plug-in DLLs for Config's tests, in bin/standins/plugins/: one per behaviour, a DLL without exports and a
# text file under a .dll name, and a copy of a valid one with its export directory outside its image.
set(_plugin_dir ${CMAKE_BINARY_DIR}/bin/standins/plugins)
set(_plugin_kinds valid old fault hybrid unterminated filteronly aboutfault)
set(_kind_number 1)
foreach(_kind IN LISTS _plugin_kinds)
    add_library(plugin_${_kind} SHARED ${CMAKE_CURRENT_SOURCE_DIR}/plugin.cpp)
    kds_warnings(plugin_${_kind})
    target_compile_definitions(plugin_${_kind} PRIVATE KDS_PLUGIN_KIND=${_kind_number})
    set_target_properties(plugin_${_kind} PROPERTIES PREFIX "" OUTPUT_NAME ${_kind} RUNTIME_OUTPUT_DIRECTORY
                          ${_plugin_dir})
    add_dependencies(kds_standins plugin_${_kind})
    math(EXPR _kind_number "${_kind_number} + 1")
endforeach()
add_library(plugin_noexports SHARED ${CMAKE_CURRENT_SOURCE_DIR}/plugin_noexports.cpp)
kds_warnings(plugin_noexports)
target_link_options(plugin_noexports PRIVATE -Wl,--exclude-all-symbols)
set_target_properties(plugin_noexports PROPERTIES PREFIX "" OUTPUT_NAME noexports RUNTIME_OUTPUT_DIRECTORY
                      ${_plugin_dir})
add_dependencies(kds_standins plugin_noexports)
file(MAKE_DIRECTORY ${_plugin_dir})
file(WRITE ${_plugin_dir}/text.dll "This is a text file, not a program library.\r\n")
# A valid plug-in whose export directory lies outside its image.
find_program(KDS_PYTHON3 python3 REQUIRED)
add_custom_command(OUTPUT ${_plugin_dir}/badexports.dll
    COMMAND ${KDS_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/break_exports.py $<TARGET_FILE:plugin_valid>
            ${_plugin_dir}/badexports.dll
    DEPENDS plugin_valid ${CMAKE_CURRENT_SOURCE_DIR}/break_exports.py)
add_custom_target(plugin_badexports DEPENDS ${_plugin_dir}/badexports.dll)
add_dependencies(kds_standins plugin_badexports)
