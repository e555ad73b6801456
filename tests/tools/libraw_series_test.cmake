# The LibRaw patch series (cmake/libraw-series.cmake) on folders made here: the order is the series
# file's, and a patch it does not name, a name without its file, a name given twice or no series
# at all stops the configure with a message naming it.
# cmake -DKDS_SERIES_SCRIPT=<cmake/libraw-series.cmake> -DKDS_WORK=<scratch folder> -P this file
file(REMOVE_RECURSE "${KDS_WORK}")
set(_failures 0)

# Runs the series reading on a folder holding `patches` and a series file of `lines` (";"-separated;
# no series file when lines is NONE); checks the result (0 or not) and that the output matches `want`.
function(series_case name patches lines want_ok want)
    set(dir "${KDS_WORK}/${name}")
    file(MAKE_DIRECTORY "${dir}")
    foreach(p IN LISTS patches)
        file(WRITE "${dir}/${p}" "")
    endforeach()
    if(NOT lines STREQUAL "NONE")
        string(REPLACE ";" "\n" text "${lines}")
        file(WRITE "${dir}/series" "${text}\n")
    endif()
    file(WRITE "${KDS_WORK}/${name}.cmake" "include(\"${KDS_SERIES_SCRIPT}\")\nkds_libraw_series(\"${dir}\" out)\n"
                                          "foreach(p IN LISTS out)\nget_filename_component(n \"\${p}\" NAME)\n"
                                          "message(\"patch \${n}\")\nendforeach()\n")
    execute_process(COMMAND "${CMAKE_COMMAND}" -P "${KDS_WORK}/${name}.cmake" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                    ERROR_VARIABLE out)
    string(REGEX REPLACE "[ \t\r\n]+" " " flat "${out}")
    set(ok FALSE)
    if(rc EQUAL 0)
        set(ok TRUE)
    endif()
    if(ok STREQUAL want_ok AND flat MATCHES "${want}")
        message(STATUS "ok: ${name}")
    else()
        message(STATUS "FAILED: ${name} (exit ${rc}, wanted success ${want_ok} and output matching \"${want}\"):\n${out}")
        math(EXPR f "${_failures} + 1")
        set(_failures ${f} PARENT_SCOPE)
    endif()
endfunction()

# Not the names' order: the second patch builds on the third.
series_case(order "a.patch;b.patch;c.patch" "# comment;c.patch;;  a.patch  ;b.patch" TRUE
            "^patch c.patch patch a.patch patch b.patch $")
series_case(unlisted "a.patch;b.patch" "a.patch" FALSE "b.patch is not in .*series")
series_case(missing_file "a.patch" "a.patch;d.patch" FALSE "series names d.patch, which is not in the folder")
series_case(twice "a.patch" "a.patch;a.patch" FALSE "names a.patch twice")
series_case(no_series "a.patch" "NONE" FALSE "series is missing")

if(_failures GREATER 0)
    message(FATAL_ERROR "${_failures} series case(s) failed")
endif()
