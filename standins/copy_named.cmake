# Copies SRC into DIR under each of NAMES (comma-separated).
string(REPLACE "," ";" NAMES "${NAMES}")
foreach(name IN LISTS NAMES)
    configure_file(${SRC} ${DIR}/${name} COPYONLY)
endforeach()
