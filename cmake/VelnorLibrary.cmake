# velnor_library(<name> [DEPENDS <targets>...] [EXCLUDE <subfolders>...])
# One static library per folder, built from every .cpp below it except those of
# the EXCLUDE subfolders (which build their own targets). Headers are included
# from the project root ("platform/text/utf8.h").
function(velnor_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(sub IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
  endforeach()
  add_library(velnor_${name} STATIC ${sources})
  target_include_directories(velnor_${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(velnor_${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# velnor_test_suite(<folder> [DEPENDS <targets>...])
# One GoogleTest program per tests/<folder>, from every .cpp below it.
function(velnor_test_suite folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  set(target test_${folder})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} velnor_test_support GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES ENVIRONMENT "TZ=America/Sao_Paulo")
endfunction()
