# Run by cmake --install last: cmake then writes the list of what it installed
# into the build folder (install_manifest.txt) as whoever installs, rewriting a
# file in place. Made here first and given to the build folder's owner, it
# stays that user's after "sudo cmake --install", so the user's next install
# into a folder of their own can rewrite it. (VELNOR_BUILD_DIR: the build folder.)
if(CMAKE_INSTALL_COMPONENT)
  set(manifest "${VELNOR_BUILD_DIR}/install_manifest_${CMAKE_INSTALL_COMPONENT}.txt")
else()
  set(manifest "${VELNOR_BUILD_DIR}/install_manifest.txt")
endif()
if(NOT IS_SYMLINK "${manifest}" AND NOT IS_DIRECTORY "${manifest}")
  file(TOUCH "${manifest}")
  execute_process(COMMAND chown --no-dereference "--reference=${VELNOR_BUILD_DIR}" "${manifest}"
    RESULT_VARIABLE ignored OUTPUT_QUIET ERROR_QUIET)
endif()
