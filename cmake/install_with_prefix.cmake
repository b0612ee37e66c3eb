# Run by `make install` and the package at install time: copies text files that
# name the default prefix (/usr/local) with the prefix they are installed
# under, so the man pages and the examples name where the programs really are.
# In: VANTO_FILES (sources), VANTO_DESTINATION (relative to the prefix),
# VANTO_GZIP (compress each, for the package).
foreach(source IN LISTS VANTO_FILES)
  get_filename_component(name "${source}" NAME)
  file(READ "${source}" text)
  string(REPLACE "/usr/local/" "${CMAKE_INSTALL_PREFIX}/" text "${text}")
  set(directory "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${VANTO_DESTINATION}")
  file(MAKE_DIRECTORY "${directory}")
  file(WRITE "${directory}/${name}" "${text}")
  if(VANTO_GZIP)
    file(REMOVE "${directory}/${name}.gz")
    execute_process(COMMAND gzip -9n "${directory}/${name}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip ${directory}/${name} failed")
    endif()
  endif()
  message(STATUS "Installing: ${directory}/${name}")
endforeach()
