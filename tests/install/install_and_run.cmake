# Installs the build into an empty prefix and runs the installed program there
# with operation 11 (version), as the business application would.
# cmake -DBUILD_DIR=<build> -DWORK_DIR=<scratch folder> -DRUNPATHS=<velnor-runpaths>
#   -P install_and_run.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/program")
set(caller "${WORK_DIR}/caller")
file(MAKE_DIRECTORY "${caller}")

execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

foreach(path velnor libvelnor_printing.so libvelnor_windows.so VERSION Schemas/nfe_v4.00.xsd Schemas/procNFe_v4.00.xsd Schemas/nfe_v3.10.xsd)
  if(NOT EXISTS "${prefix}/${path}")
    message(FATAL_ERROR "missing after install: ${path}")
  endif()
endforeach()
if(NOT IS_DIRECTORY "${prefix}/ICP-Brasil")
  message(FATAL_ERROR "missing after install: the folder ICP-Brasil")
endif()
file(GLOB roots "${prefix}/ICP-Brasil/*")
if(roots)
  message(FATAL_ERROR "ICP-Brasil is not empty: ${roots}")
endif()

# The installed binaries search no folder of their own, neither the caller's
# nor the program folder.
execute_process(COMMAND "${RUNPATHS}" "${prefix}/velnor" "${prefix}/libvelnor_printing.so"
  "${prefix}/libvelnor_windows.so" RESULT_VARIABLE result OUTPUT_VARIABLE entries ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT entries STREQUAL "")
  message(FATAL_ERROR "run paths of the installed binaries (${result}): ${entries}${errors}")
endif()

# The program and its libraries are found from the prefix alone.
file(WRITE "${caller}/versao.txt" "01VERSAOVELNOR\r\n")
execute_process(COMMAND "${prefix}/velnor" versao.txt 11 resposta.txt
  WORKING_DIRECTORY "${caller}" RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "velnor ended with ${result}: ${errors}")
endif()
# The version, digits and points, then CR LF (read as hex: CMake drops the CR).
file(READ "${caller}/resposta.txt" answer HEX)
if(NOT answer MATCHES "^(3[0-9])+2e(3[0-9])+2e(3[0-9])+0d0a$")
  message(FATAL_ERROR "unexpected answer to operation 11 (hex): ${answer}")
endif()
# VERSION beside it: that version, then the commit of the sources built.
file(READ "${caller}/resposta.txt" version)
string(STRIP "${version}" version)
file(READ "${prefix}/VERSION" installed)
if(NOT installed MATCHES "^${version} ([0-9a-f]+( modificado)?|sem commit)\n$")
  message(FATAL_ERROR "VERSION does not hold the version ${version} and a commit: ${installed}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
