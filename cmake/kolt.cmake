# kolt_add_deliverable(NAME MAP file SOURCES ...)
# A deliverable is a shared object with the common library linked in, every symbol
# hidden but the names its version script lists, so each one keeps its own copy of
# the common library's process-wide state when several are loaded in one process.
function(kolt_add_deliverable name)
  cmake_parse_arguments(ARG "" "MAP" "SOURCES" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${ARG_MAP})
  target_link_options(${name} PRIVATE -Wl,--version-script=${ARG_MAP} -Wl,--exclude-libs,ALL)
  if(NOT KOLT_FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  target_link_libraries(${name} PRIVATE kolt_common winsub)
endfunction()

# kolt_strict_warnings(target ...)
# The system's own code builds with the stricter warnings; GCC turns them into errors.
# clang (the fuzz build) only reports them, as its set differs slightly from GCC's.
function(kolt_strict_warnings)
  set(flags -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast -Wcast-qual
            -Wmissing-declarations -Wpedantic)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 at -O3 reports overlaps inside libstdc++'s own short-string copies (a known false
    # positive of its restrict analysis), so that one check stays a warning.
    list(APPEND flags -Werror -Wno-error=restrict)
  endif()
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${flags}>")
  endforeach()
endfunction()

# kolt_precompile_platform(target ...)
# Most of a small source file's compile time went to parsing the platform's umbrella header and
# the standard headers every file uses; each target parses them once, as a precompiled header.
function(kolt_precompile_platform)
  foreach(target ${ARGN})
    target_precompile_headers(${target} PRIVATE
      "$<$<COMPILE_LANGUAGE:CXX>:winsub/windows.h>"
      "$<$<COMPILE_LANGUAGE:CXX>:<algorithm$<ANGLE-R>>"
      "$<$<COMPILE_LANGUAGE:CXX>:<cstring$<ANGLE-R>>"
      "$<$<COMPILE_LANGUAGE:CXX>:<mutex$<ANGLE-R>>"
      "$<$<COMPILE_LANGUAGE:CXX>:<string$<ANGLE-R>>"
      "$<$<COMPILE_LANGUAGE:CXX>:<vector$<ANGLE-R>>")
  endforeach()
endfunction()

# kolt_tool_code(target ...)
# The host tool, its script reader and its job reader drive and read the deliverables for the
# tests; they are not what the tests check. As on the test code, the sanitizer tree leaves the
# undefined-behaviour checks off there: their per-check static data was most of each host
# process's start and exit (registered, relocated and scanned for leaks at each of thousands of
# runs). The address checks stay on, and the libraries the tool links keep every check.
function(kolt_tool_code)
  if(KOLT_SANITIZE)
    foreach(target ${ARGN})
      target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:-fno-sanitize=undefined>")
    endforeach()
  endif()
endfunction()

# kolt_warnings_as_errors()
# The tools and the tests build with warnings as errors too, for the targets of the calling
# directory and below. The sanitizer trees optimise a little without the full flow analysis,
# where GCC 12 reports uninitialised reads inside libstdc++'s own <regex>; that one stays a warning there.
macro(kolt_warnings_as_errors)
  add_compile_options("$<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Werror>")
  if(KOLT_SANITIZE)
    add_compile_options("$<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-error=maybe-uninitialized>")
  endif()
endmacro()
