# The file VERSION of an install: the version operation 11 answers, then the
# commit of the sources the build was made from ("modificado" after it when
# tracked files differed from that commit), so that two builds of one version
# can be told apart. Written only when its text changes.
# cmake -DSOURCE_DIR=<sources> -DVERSION=<x.y.z> -DOUTPUT=<file> -P version_file.cmake
set(commit "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse HEAD
    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result ERROR_QUIET)
  if(NOT result EQUAL 0)
    set(commit "")
  endif()
endif()
if(commit)
  # Without optional locks: a build never holds the index a developer's git wants.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env GIT_OPTIONAL_LOCKS=0
    "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
    OUTPUT_VARIABLE changes RESULT_VARIABLE result ERROR_QUIET)
  if(NOT result EQUAL 0 OR changes)
    string(APPEND commit " modificado")
  endif()
  set(text "${VERSION} ${commit}\n")
else()
  set(text "${VERSION} sem commit\n")
endif()
set(earlier "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" earlier)
endif()
if(NOT earlier STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
