kds_fuzz_target(plugin_exports SOURCES tests/fuzz/targets/fuzz_plugin_exports.cpp config/plug_exports.cpp INCLUDES config common)
