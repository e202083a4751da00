# Run by cmake --install after every file is in place: removes from the program
# folder the files an earlier install wrote that this one does not ship
# (VELNOR_SHIPPED, paths relative to the folder), then writes MANIFEST, the
# list of what it shipped. The earlier install's files are those its MANIFEST
# names; a folder without one (a layout older than MANIFEST) had only the
# schemas in "Schemas" of its own beside the program, the libraries and VERSION.
# Only names of the program's own kinds are ever removed (the program, "lib*.so",
# "Schemas/*.xsd"), never through a linked folder and never a folder:
# the settings, the roots in "ICP-Brasil", the journal, the log and the archive
# stay whatever MANIFEST says.
cmake_policy(PUSH)
cmake_policy(VERSION 3.20)
set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(manifest "${folder}/MANIFEST")

if(EXISTS "${manifest}" AND NOT IS_SYMLINK "${manifest}" AND NOT IS_DIRECTORY "${manifest}")
  file(STRINGS "${manifest}" earlier)
elseif(IS_DIRECTORY "${folder}/Schemas" AND NOT IS_SYMLINK "${folder}/Schemas")
  file(GLOB earlier RELATIVE "${folder}" "${folder}/Schemas/*.xsd")
else()
  set(earlier "")
endif()

foreach(path IN LISTS earlier)
  if(path IN_LIST VELNOR_SHIPPED)
    continue()
  endif()
  if(NOT path MATCHES "^(velnor|lib[A-Za-z0-9_]+\\.so|Schemas/[A-Za-z0-9_.-]+\\.xsd)$")
    continue()
  endif()
  if(path MATCHES "^Schemas/" AND IS_SYMLINK "${folder}/Schemas")
    continue()
  endif()
  set(file "${folder}/${path}")
  if(IS_SYMLINK "${file}" OR (EXISTS "${file}" AND NOT IS_DIRECTORY "${file}"))
    message(STATUS "Removed (no longer shipped): ${file}")
    file(REMOVE "${file}")
  endif()
endforeach()

list(JOIN VELNOR_SHIPPED "\n" lines)
file(WRITE "${manifest}" "${lines}\n")
message(STATUS "Installing: ${manifest}")
cmake_policy(POP)
