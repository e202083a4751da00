# cmake -DNM=<nm> -DOUTPUT=<list> -DLIBRARIES=<lib;...> -P seam_exports.cmake
# Writes the dynamic list of the program: every symbol the libraries it loads
# leave undefined, for the linker to export those of them the program defines
# and nothing else. Symbols the program does not define are ignored by the
# linker (the C library's, Qt's).
set(symbols "")
foreach(library IN LISTS LIBRARIES)
  execute_process(COMMAND "${NM}" -D --undefined-only --format=just-symbols "${library}"
                  OUTPUT_VARIABLE out RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${library}")
  endif()
  string(REGEX REPLACE "@[^\n]*" "" out "${out}")
  string(REPLACE "\n" ";" out "${out}")
  list(APPEND symbols ${out})
endforeach()
list(FILTER symbols EXCLUDE REGEX "^$")
list(REMOVE_DUPLICATES symbols)
list(SORT symbols)
list(JOIN symbols ";\n  " body)
set(text "{\n  ${body};\n};\n")
# Rewritten only when it changes, so the program is linked again only then.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${text}")
