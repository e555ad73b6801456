# LibRaw as a static library, built from the Debian source that scripts/lib.sh unpacked into the
# build tree. With OpenMP (libgomp linked statically), zlib and libjpeg-turbo (cmake/libjpeg.cmake),
# without RawSpeed or DNG SDK.
if(NOT KDS_LIBRAW_SRC OR NOT EXISTS "${KDS_LIBRAW_SRC}/libraw/libraw.h")
    message(FATAL_ERROR "LibRaw source not found (KDS_LIBRAW_SRC='${KDS_LIBRAW_SRC}'); run scripts/test.sh")
endif()

# LibRaw's types header turns its parallel code off for every Windows compiler but two; MinGW's
# libgomp runs it well. The build compiles a copy of the source whose header also lets GCC in;
# the fetched source stays as Debian ships it.
set(_libraw_copy "${CMAKE_BINARY_DIR}/_libraw")
file(COPY "${KDS_LIBRAW_SRC}/libraw" "${KDS_LIBRAW_SRC}/internal" "${KDS_LIBRAW_SRC}/src"
     DESTINATION "${_libraw_copy}" PATTERN "libraw_types.h" EXCLUDE)
file(READ "${KDS_LIBRAW_SRC}/libraw/libraw_types.h" _types)
set(_win_gate "#elif defined(__INTEL_COMPILER)")
string(FIND "${_types}" "${_win_gate}" _gate_at)
set(KDS_LIBRAW_OPENMP ON)
if(_gate_at LESS 0)
    message(WARNING "LibRaw's OpenMP switch was not found: LibRaw is built single-threaded")
    set(KDS_LIBRAW_OPENMP OFF)
else()
    string(REPLACE "${_win_gate}" "#elif defined(__GNUC__) && defined(__MINGW32__)\n#define LIBRAW_USE_OPENMP\n${_win_gate}"
           _types "${_types}")
endif()
# Written only when it changed, so a new configure rebuilds nothing.
file(WRITE "${_libraw_copy}/libraw_types.h.new" "${_types}")
configure_file("${_libraw_copy}/libraw_types.h.new" "${_libraw_copy}/libraw/libraw_types.h" COPYONLY)

file(GLOB_RECURSE _libraw_sources "${_libraw_copy}/src/*.cpp")
# libraw_cxx.cpp re-includes every other file; the *_ph.cpp files are placeholders included elsewhere.
list(FILTER _libraw_sources EXCLUDE REGEX "(libraw_cxx|_ph)\\.cpp$")
add_library(libraw STATIC ${_libraw_sources})
target_include_directories(libraw SYSTEM PUBLIC "${_libraw_copy}" "${_libraw_copy}/libraw")
target_compile_definitions(libraw PUBLIC LIBRAW_NODLL LIBRAW_NOTHREADS)
target_compile_options(libraw PRIVATE -w -O2)
target_link_libraries(libraw PUBLIC ws2_32)
if(KDS_LIBRAW_OPENMP)
    target_compile_options(libraw PRIVATE -fopenmp)
    target_link_options(libraw INTERFACE -fopenmp)
    target_compile_definitions(libraw INTERFACE KDS_LIBRAW_OPENMP=1)
endif()

# The optional codecs: zlib for deflate-compressed DNGs (compression 8, floating-point data) and
# libjpeg-turbo for lossy DNGs (compression 34892). Both are linked statically, so the programs
# carry them and need no DLL beside them.
include(${CMAKE_CURRENT_LIST_DIR}/libjpeg.cmake)
find_path(KDS_ZLIB_INCLUDE zlib.h REQUIRED)
find_library(KDS_ZLIB_LIBRARY NAMES ${CMAKE_STATIC_LIBRARY_PREFIX}z${CMAKE_STATIC_LIBRARY_SUFFIX} REQUIRED)
target_include_directories(libraw SYSTEM PRIVATE "${KDS_ZLIB_INCLUDE}")
target_compile_definitions(libraw PRIVATE USE_ZLIB USE_JPEG)
target_link_libraries(libraw PUBLIC kds_jpeg "${KDS_ZLIB_LIBRARY}")
