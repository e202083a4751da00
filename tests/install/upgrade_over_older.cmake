# Installs over earlier program folders, as an upgrade does: the files an
# earlier install shipped that this one does not are removed, whatever else is
# in the folder stays.
# cmake -DBUILD_DIR=<build> -DWORK_DIR=<scratch folder> -P upgrade_over_older.cmake
cmake_policy(VERSION 3.20)
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/program")

function(install_build)
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}\n${output}")
  endif()
endfunction()

function(expect_files present)
  foreach(path IN LISTS ARGN)
    if(present AND NOT EXISTS "${path}")
      message(FATAL_ERROR "removed by the install: ${path}")
    elseif(NOT present AND (EXISTS "${path}" OR IS_SYMLINK "${path}"))
      message(FATAL_ERROR "left by the install: ${path}")
    endif()
  endforeach()
endfunction()

# What the users and the runs keep in the folder.
set(kept VELNOR.INI ICP-Brasil/raiz.pem retorno.txt LOG_VELNOR.TXT xml_notas/202401/nota-ProcNFE.xml
         xmlsalvo/nota-nfe.xml)
foreach(path IN LISTS kept)
  file(WRITE "${prefix}/${path}" "guardado\n")
endforeach()
list(TRANSFORM kept PREPEND "${prefix}/")

# A layout older than VERSION and MANIFEST, with a schema of its own.
file(WRITE "${prefix}/Schemas/leiauteAntigo_v2.00.xsd" "<xs:schema/>\n")
install_build()
expect_files(FALSE "${prefix}/Schemas/leiauteAntigo_v2.00.xsd")
expect_files(TRUE ${kept} "${prefix}/VERSION" "${prefix}/Schemas/nfe_v4.00.xsd")
file(STRINGS "${prefix}/MANIFEST" shipped)
foreach(path velnor libvelnor_printing.so VERSION Schemas/nfe_v4.00.xsd)
  if(NOT path IN_LIST shipped)
    message(FATAL_ERROR "MANIFEST does not name ${path}: ${shipped}")
  endif()
endforeach()

# An install that shipped files this one does not; MANIFEST names others too,
# which are not the program's to remove.
set(retired Schemas/retirado_v1.00.xsd libvelnor_antiga.so)
set(foreign VELNOR.INI ICP-Brasil/raiz.pem xml_notas/202401/nota-ProcNFE.xml ../fora.txt Schemas/../retorno.txt)
foreach(path IN LISTS retired)
  file(WRITE "${prefix}/${path}" "antigo\n")
endforeach()
file(WRITE "${WORK_DIR}/fora.txt" "fora\n")
# Not named in MANIFEST: the user's own.
file(WRITE "${prefix}/Schemas/minha_v1.00.xsd" "<xs:schema/>\n")
list(JOIN retired "\n" first)
list(JOIN foreign "\n" second)
file(APPEND "${prefix}/MANIFEST" "${first}\n${second}\n")
install_build()
list(TRANSFORM retired PREPEND "${prefix}/")
expect_files(FALSE ${retired})
expect_files(TRUE ${kept} "${WORK_DIR}/fora.txt" "${prefix}/Schemas/minha_v1.00.xsd")

# "Schemas" a link to a folder elsewhere: nothing is removed there.
file(RENAME "${prefix}/Schemas" "${WORK_DIR}/outros")
file(CREATE_LINK "${WORK_DIR}/outros" "${prefix}/Schemas" SYMBOLIC)
file(WRITE "${WORK_DIR}/outros/retirado_v1.00.xsd" "antigo\n")
file(APPEND "${prefix}/MANIFEST" "Schemas/retirado_v1.00.xsd\n")
install_build()
expect_files(TRUE "${WORK_DIR}/outros/retirado_v1.00.xsd")
file(REMOVE_RECURSE "${WORK_DIR}")
