# libjpeg-turbo as a static library (target kds_jpeg), built by its own CMake from the Debian source
# that scripts/lib.sh unpacked beside LibRaw's, with the compiler of the including project.
if(NOT KDS_LIBJPEG_SRC)
    get_filename_component(KDS_LIBJPEG_SRC "${KDS_LIBRAW_SRC}/../libjpeg-turbo" ABSOLUTE)
endif()
if(NOT EXISTS "${KDS_LIBJPEG_SRC}/jpeglib.h")
    message(FATAL_ERROR "libjpeg-turbo source not found (KDS_LIBJPEG_SRC='${KDS_LIBJPEG_SRC}'); run scripts/test.sh")
endif()
include(ExternalProject)

# Its SIMD code is assembled by nasm for every x86 target, MinGW's included; without nasm the
# library is built from its plain C paths, which decode the same pixels more slowly.
find_program(KDS_NASM nasm)
if(KDS_NASM)
    set(_jpeg_simd -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=${KDS_NASM})
else()
    message(WARNING "nasm not found: libjpeg-turbo is built without its SIMD code")
    set(_jpeg_simd -DWITH_SIMD=OFF)
endif()

# LibRaw's error handler for the library throws a C++ exception from inside the library's C code:
# that code needs unwind information, or a damaged JPEG tile ends the program instead of the
# development.
set(_jpeg_c_flags "${CMAKE_C_FLAGS} -fexceptions")

# A cross build hands its toolchain file on; a native one its compiler.
if(CMAKE_TOOLCHAIN_FILE)
    set(_jpeg_compiler -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE})
else()
    set(_jpeg_compiler -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER})
endif()

set(_jpeg_dir "${CMAKE_BINARY_DIR}/_libjpeg")
set(_jpeg_lib "${_jpeg_dir}/lib/${CMAKE_STATIC_LIBRARY_PREFIX}jpeg${CMAKE_STATIC_LIBRARY_SUFFIX}")
# Only the static library is built: the tools, the shared library and TurboJPEG are not needed,
# and the fetched source stays untouched (the build writes only into the build tree).
ExternalProject_Add(kds_jpeg_build
    SOURCE_DIR "${KDS_LIBJPEG_SRC}"
    BINARY_DIR "${_jpeg_dir}/build"
    PREFIX "${_jpeg_dir}"
    CMAKE_ARGS ${_jpeg_compiler} ${_jpeg_simd} -DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS=${_jpeg_c_flags}"
               "-DCMAKE_INSTALL_PREFIX=${_jpeg_dir}"
               -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target jpeg-static
    INSTALL_COMMAND ${CMAKE_COMMAND} -E make_directory "${_jpeg_dir}/include" "${_jpeg_dir}/lib"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different <BINARY_DIR>/${CMAKE_STATIC_LIBRARY_PREFIX}jpeg${CMAKE_STATIC_LIBRARY_SUFFIX}
            "${_jpeg_lib}"
    # Headers copied only when they changed, so a rebuilt library does not recompile LibRaw.
    COMMAND ${CMAKE_COMMAND} -E copy_if_different <BINARY_DIR>/jconfig.h "${KDS_LIBJPEG_SRC}/jpeglib.h" "${KDS_LIBJPEG_SRC}/jmorecfg.h"
            "${KDS_LIBJPEG_SRC}/jerror.h" "${_jpeg_dir}/include"
    BUILD_BYPRODUCTS "${_jpeg_lib}"
    USES_TERMINAL_BUILD OFF)

# The include folder must exist when the target is defined, before the library is built.
file(MAKE_DIRECTORY "${_jpeg_dir}/include")
add_library(kds_jpeg STATIC IMPORTED GLOBAL)
set_target_properties(kds_jpeg PROPERTIES IMPORTED_LOCATION "${_jpeg_lib}" INTERFACE_INCLUDE_DIRECTORIES
                                                                            "${_jpeg_dir}/include")
add_dependencies(kds_jpeg kds_jpeg_build)
