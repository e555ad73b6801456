# Plug-in DLLs for Config's tests, in bin/standins/plugins/: one per behaviour, a DLL without exports and a
# text file under a .dll name, a copy of a valid one with its export directory outside its image, the first
# half of a valid one, and DLLs that are a .def file alone whose plg_GetInfo is forwarded.
set(_plugin_dir ${CMAKE_BINARY_DIR}/bin/standins/plugins)
set(_plugin_kinds valid old fault hybrid unterminated filteronly aboutfault recursive hanging)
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
# The first half of a valid plug-in: its export table is still there, but its last sections' data is not,
# and the loader refuses it.
add_custom_command(OUTPUT ${_plugin_dir}/halfvalid.dll
    COMMAND ${KDS_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/cut_half.py $<TARGET_FILE:plugin_valid> ${_plugin_dir}/halfvalid.dll
    DEPENDS plugin_valid ${CMAKE_CURRENT_SOURCE_DIR}/cut_half.py)
add_custom_target(plugin_halfvalid DEPENDS ${_plugin_dir}/halfvalid.dll)
add_dependencies(kds_standins plugin_halfvalid)

# A DLL made of its .def file alone (no code, no entry point) whose plg_GetInfo export forwards to the
# export of that name in the module `target`.
function(kds_forwarding_plugin name target)
    set(_def ${CMAKE_CURRENT_BINARY_DIR}/forwarding/${name}.def)
    file(WRITE ${_def} "LIBRARY ${name}\nEXPORTS\n    plg_GetInfo = ${target}.plg_GetInfo\n")
    add_library(plugin_${name} SHARED ${_def})
    target_link_options(plugin_${name} PRIVATE -nostdlib -Wl,-e,0)
    set_target_properties(plugin_${name} PROPERTIES LINKER_LANGUAGE CXX PREFIX "" OUTPUT_NAME ${name}
                          RUNTIME_OUTPUT_DIRECTORY ${_plugin_dir})
    add_dependencies(kds_standins plugin_${name})
endfunction()
# To itself.
kds_forwarding_plugin(selfforward selfforward)
# A pair forwarding to each other.
kds_forwarding_plugin(pairfirst pairsecond)
kds_forwarding_plugin(pairsecond pairfirst)
# A chain of five steps ending at the valid plug-in: chain1 -> chain2 -> ... -> chain5 -> valid.
foreach(_step 1 2 3 4)
    math(EXPR _next "${_step} + 1")
    kds_forwarding_plugin(chain${_step} chain${_next})
endforeach()
kds_forwarding_plugin(chain5 valid)
