# LibRaw as a static library, built from the Debian source that scripts/lib.sh unpacked into the
# build tree. With OpenMP (libgomp linked statically), zlib and libjpeg-turbo (cmake/libjpeg.cmake),
# without RawSpeed or DNG SDK.
if(NOT KDS_LIBRAW_SRC OR NOT EXISTS "${KDS_LIBRAW_SRC}/libraw/libraw.h")
    message(FATAL_ERROR "LibRaw source not found (KDS_LIBRAW_SRC='${KDS_LIBRAW_SRC}'); run scripts/test.sh")
endif()

# The build compiles a copy of the source, changed as below; the fetched source stays as Debian
# ships it.
set(_libraw_copy "${CMAKE_BINARY_DIR}/_libraw")

# Mends of the library's own faults: each patch in cmake/libraw-patches says on its first line what
# it mends, and the code it changes says why. They are applied to the copy in the order of the
# folder's series file; a patch that no longer applies (another LibRaw version) stops the configure,
# since building without it would bring the fault back.
include(${CMAKE_CURRENT_LIST_DIR}/libraw-series.cmake)
set(_patch_dir "${CMAKE_CURRENT_LIST_DIR}/libraw-patches")
kds_libraw_series("${_patch_dir}" _libraw_patches)
# A patch file added to the folder configures again, so that the series check sees it.
file(GLOB _libraw_patch_files CONFIGURE_DEPENDS "${_patch_dir}/*.patch")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_libraw_patches} "${_patch_dir}/series")
set(_patched_files "")
foreach(_patch ${_libraw_patches})
    file(STRINGS "${_patch}" _targets REGEX "^\\+\\+\\+ b/")
    foreach(_t ${_targets})
        string(REGEX REPLACE "^\\+\\+\\+ b/([^\t]*).*" "\\1" _t "${_t}")
        list(APPEND _patched_files "${_t}")
    endforeach()
endforeach()
list(REMOVE_DUPLICATES _patched_files)
# Each file is written only when its content changed (so a new configure rebuilds nothing, and a
# file whose patch is taken away is rebuilt from the shipped one).
file(GLOB_RECURSE _libraw_files RELATIVE "${KDS_LIBRAW_SRC}" "${KDS_LIBRAW_SRC}/libraw/*" "${KDS_LIBRAW_SRC}/internal/*"
     "${KDS_LIBRAW_SRC}/src/*")
list(REMOVE_ITEM _libraw_files libraw/libraw_types.h ${_patched_files})
foreach(_f ${_libraw_files})
    configure_file("${KDS_LIBRAW_SRC}/${_f}" "${_libraw_copy}/${_f}" COPYONLY)
endforeach()
if(_libraw_patches)
    find_program(KDS_PATCH patch REQUIRED)
    set(_scratch "${CMAKE_BINARY_DIR}/_libraw_patching")
    file(REMOVE_RECURSE "${_scratch}")
    foreach(_f ${_patched_files})
        get_filename_component(_dir "${_scratch}/${_f}" DIRECTORY)
        file(COPY "${KDS_LIBRAW_SRC}/${_f}" DESTINATION "${_dir}")
    endforeach()
    foreach(_patch ${_libraw_patches})
        execute_process(COMMAND "${KDS_PATCH}" -p1 --fuzz=0 --forward --batch --no-backup-if-mismatch -r - -i "${_patch}"
                        WORKING_DIRECTORY "${_scratch}" RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
        if(NOT _rc EQUAL 0)
            message(FATAL_ERROR "LibRaw patch ${_patch} does not apply to ${KDS_LIBRAW_SRC}:\n${_out}")
        endif()
    endforeach()
    foreach(_f ${_patched_files})
        configure_file("${_scratch}/${_f}" "${_libraw_copy}/${_f}" COPYONLY)
    endforeach()
endif()
# LibRaw's types header turns its parallel code off for every Windows compiler but two; MinGW's
# libgomp runs it well. The copy's header also lets GCC in.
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
# The library has undefined behaviour beyond what the patches mend (signed overflow, type-punned
# reads, indexes run past an inner array). GCC may take such code as proof that it never happens and
# drop a loop's bound or a check, which turned one such index into writes over the decoder object.
# These make that code do what it says instead: loop bounds are kept, signed overflow wraps,
# aliasing is not assumed away and null checks stay. The off switch is there to measure their cost.
option(KDS_LIBRAW_UB_GUARDS "Compile LibRaw so that its undefined behaviour cannot drop bounds or checks" ON)
if(KDS_LIBRAW_UB_GUARDS)
    target_compile_options(libraw PRIVATE -fno-aggressive-loop-optimizations -fwrapv -fno-strict-aliasing
                                          -fno-delete-null-pointer-checks)
endif()
if(WIN32)
    target_link_libraries(libraw PUBLIC ws2_32)
endif()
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
