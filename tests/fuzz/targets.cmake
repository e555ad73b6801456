kds_fuzz_target(picture SOURCES version/upd_picture_header.cpp INCLUDES version common)
kds_fuzz_target(script SOURCES version/upd_script.cpp INCLUDES version common)
kds_fuzz_target(plugin_exports SOURCES config/plug_exports.cpp INCLUDES config common)
