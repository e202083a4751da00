# cmake --install <build> --prefix <folder>: the program folder as the program
# expects it, everything beside the executable: velnor, its printing library,
# its "Schemas" folder, an empty "ICP-Brasil" folder for the authorities' root
# certificates, the file VERSION (cmake/version_file.cmake) and the file
# MANIFEST, the list of the files the install wrote, by which the next install
# removes those it no longer ships (cmake/remove_stale_files.cmake).
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /opt/velnor CACHE PATH "The program folder" FORCE)
endif()

# Programs and shared libraries that belong beside velnor go in this one list.
set(VELNOR_INSTALLED_TARGETS velnor velnor_printing_module velnor_windows_module)

# They carry no run path: what the system provides is found where the system
# keeps it, never in the program folder, which its users may share; the two
# libraries beside the program are loaded by their checked paths. (A build run
# path that differs from the installed one is padded with empty entries for the
# install to rewrite, which the loader reads as the current folder.)
set_target_properties(${VELNOR_INSTALLED_TARGETS} PROPERTIES INSTALL_RPATH "" BUILD_WITH_INSTALL_RPATH ON)
install(TARGETS ${VELNOR_INSTALLED_TARGETS} RUNTIME DESTINATION . LIBRARY DESTINATION .)
install(FILES ${VELNOR_SCHEMA_FILES} DESTINATION Schemas)
install(DIRECTORY DESTINATION ICP-Brasil)

# Made by every build of velnor, so that it names the sources of the program installed.
add_custom_target(velnor_version_file
  COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
          -DOUTPUT=${PROJECT_BINARY_DIR}/VERSION -P "${PROJECT_SOURCE_DIR}/cmake/version_file.cmake"
  BYPRODUCTS "${PROJECT_BINARY_DIR}/VERSION" VERBATIM)
add_dependencies(velnor velnor_version_file)
install(FILES "${PROJECT_BINARY_DIR}/VERSION" DESTINATION .)

# Last: the files of an earlier install that this one does not ship are removed,
# and MANIFEST names those it does; then cmake's own list of what it
# installed, in the build folder, is left to the build folder's owner.
set(shipped VERSION)
foreach(target IN LISTS VELNOR_INSTALLED_TARGETS)
  list(APPEND shipped "$<TARGET_FILE_NAME:${target}>")
endforeach()
foreach(file IN LISTS VELNOR_SCHEMA_FILES)
  get_filename_component(name "${file}" NAME)
  list(APPEND shipped "Schemas/${name}")
endforeach()
install(CODE "set(VELNOR_SHIPPED \"${shipped}\")")
install(SCRIPT "${PROJECT_SOURCE_DIR}/cmake/remove_stale_files.cmake")
install(CODE "set(VELNOR_BUILD_DIR \"${PROJECT_BINARY_DIR}\")")
install(SCRIPT "${PROJECT_SOURCE_DIR}/cmake/manifest_owner.cmake")
