# LibRaw as a static library, built from the Debian source that scripts/fetch-libraw.sh unpacked
# into the build tree. No OpenMP, JPEG, zlib, RawSpeed or DNG SDK.
if(NOT KDS_LIBRAW_SRC OR NOT EXISTS "${KDS_LIBRAW_SRC}/libraw/libraw.h")
    message(FATAL_ERROR "LibRaw source not found (KDS_LIBRAW_SRC='${KDS_LIBRAW_SRC}'); run scripts/fetch-libraw.sh")
endif()
file(GLOB_RECURSE _libraw_sources "${KDS_LIBRAW_SRC}/src/*.cpp")
# libraw_cxx.cpp re-includes every other file; the *_ph.cpp files are placeholders included elsewhere.
list(FILTER _libraw_sources EXCLUDE REGEX "(libraw_cxx|_ph)\\.cpp$")
add_library(libraw STATIC ${_libraw_sources})
target_include_directories(libraw SYSTEM PUBLIC "${KDS_LIBRAW_SRC}" "${KDS_LIBRAW_SRC}/libraw")
target_compile_definitions(libraw PUBLIC LIBRAW_NODLL LIBRAW_NOTHREADS)
target_compile_options(libraw PRIVATE -w -O2)
target_link_libraries(libraw PUBLIC ws2_32)
