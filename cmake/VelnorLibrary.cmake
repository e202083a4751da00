# velnor_library(<name> [DEPENDS <targets>...] [EXCLUDE <subfolders>...] [FOLDERS <folders>...])
# One static library per folder, built from every .cpp below it except those of
# the EXCLUDE subfolders (which build their own targets), plus every .cpp below
# the FOLDERS named from the project root. Headers are included from the project
# root ("platform/text/utf8.h"). A folder with no sources yet gives an interface
# library, so the targets that name it already link.
function(velnor_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLUDE;FOLDERS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(sub IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
  endforeach()
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB_RECURSE more CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
    list(APPEND sources ${more})
  endforeach()
  if(sources)
    add_library(velnor_${name} STATIC ${sources})
    target_include_directories(velnor_${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(velnor_${name} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(velnor_${name} INTERFACE)
    target_include_directories(velnor_${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(velnor_${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

set(VELNOR_TEST_COMMON_HEADERS
    <gtest/gtest.h> <gmock/gmock.h> <algorithm> <chrono> <filesystem> <fstream> <functional> <map>
    <memory> <optional> <regex> <set> <sstream> <string> <string_view> <thread> <vector>)

# velnor_test_suite(<folder> [DEPENDS <targets>...])
# One GoogleTest program per tests/<folder>, from every .cpp below it; nothing
# while the folder has no tests.
function(velnor_test_suite folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  set(target test_${folder})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} velnor_test_support GTest::gmock GTest::gtest_main)
  # GoogleTest and the standard headers most tests use, parsed once per
  # program rather than once per file.
  target_precompile_headers(${target} PRIVATE ${VELNOR_TEST_COMMON_HEADERS})
  # Test code at -O1 compiles a fifth faster; what it tests is built as usual.
  # GCC 12 warns falsely of bounds and overflows in inlined string joins at -O1.
  target_compile_options(${target} PRIVATE -O1 -Wno-array-bounds -Wno-stringop-overflow)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES ENVIRONMENT "TZ=America/Sao_Paulo")
endfunction()

# velnor_embed_texts(<target> <name> <symbol> <file> [<symbol> <file>]...)
# Compiles text files into <target>, each as
# `extern const std::string_view velnor::<symbol>`, through a generated source
# <name>.cpp. A file edited makes CMake generate the source again.
function(velnor_embed_texts target name)
  set(body "// Generated from the project's data files.\n#include <string_view>\nnamespace velnor {\n")
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs symbol file)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
    file(READ "${file}" text)
    string(APPEND body "extern const std::string_view ${symbol};\n"
           "const std::string_view ${symbol} = R\"velnortext(${text})velnortext\";\n")
  endwhile()
  string(APPEND body "}  // namespace velnor\n")
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp")
  file(WRITE "${output}.new" "${body}")
  configure_file("${output}.new" "${output}" COPYONLY)
  target_sources(${target} PRIVATE "${output}")
endfunction()
