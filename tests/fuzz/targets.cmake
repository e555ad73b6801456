# The libFuzzer targets, one line each (see kds_fuzz_target in CMakeLists.txt).
kds_fuzz_target(develop LIBS kds_fuzz_raw CORPUS tests/fuzz/regressions MADE_BY fuzz_make_seeds)
kds_fuzz_target(lang SOURCES common/xlat_parse.cpp common/util_trim.cpp config/lang_header_parse.cpp INCLUDES common config)
kds_fuzz_target(picture SOURCES version/upd_picture_header.cpp INCLUDES version common)
kds_fuzz_target(script SOURCES version/upd_script.cpp INCLUDES version common)
kds_fuzz_target(plugin_exports SOURCES config/plug_exports.cpp INCLUDES config common)
