# Helpers shared by the project's CMake files.

# kds_module_library(name dir...): a static library of every .cpp in the given folders. Files named
# *_sse2.cpp hold the SIMD paths; they need no flags of their own, because every file of both
# architectures is compiled with SSE2 (see the top-level CMakeLists.txt).
function(kds_module_library name)
    set(_srcs)
    foreach(dir IN LISTS ARGN)
        file(GLOB _found CONFIGURE_DEPENDS "${dir}/*.cpp")
        list(APPEND _srcs ${_found})
    endforeach()
    add_library(${name} STATIC ${_srcs})
    kds_warnings(${name})
endfunction()

# kds_test(name dir... LIBS lib...): one GoogleTest program of every .cpp in the folders, run
# under Wine as a single CTest entry.
function(kds_test name)
    cmake_parse_arguments(T "" "" "DIRS;LIBS" ${ARGN})
    set(_srcs)
    foreach(dir IN LISTS T_DIRS)
        file(GLOB _found CONFIGURE_DEPENDS "${dir}/*.cpp")
        list(APPEND _srcs ${_found})
    endforeach()
    add_executable(${name} ${_srcs})
    kds_warnings(${name})
    target_link_libraries(${name} PRIVATE ${T_LIBS} kds_test_support gtest gtest_main)
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES TIMEOUT 1200)
    kds_test_environment(${name})
endfunction()

# Environment of every test: the run's own Wine prefix and where the build's programs are.
function(kds_test_environment test)
    set_tests_properties(${test} PROPERTIES ENVIRONMENT
        "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")
endfunction()
