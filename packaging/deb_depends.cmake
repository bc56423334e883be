# Read by cpack for each generator: the Debian package's library dependencies, computed by
# dpkg-shlibdeps from the program alone (CPack's own way runs `file` on every installed file,
# over a thousand of them in the demo pack).
if(CPACK_GENERATOR STREQUAL "DEB")
  file(READ "${CPACK_PAGELENS_PROGRAM_FILE}" program)
  set(work "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/shlibdeps")
  file(REMOVE_RECURSE "${work}")
  # dpkg-shlibdeps insists on a source package's control file, though it reads nothing from it.
  file(WRITE "${work}/debian/control" "")
  execute_process(COMMAND dpkg-shlibdeps -O "${program}"
    WORKING_DIRECTORY "${work}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0 OR NOT out MATCHES "shlibs:Depends=([^\n]+)")
    message(FATAL_ERROR "dpkg-shlibdeps found no dependencies of ${program}: ${err}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, ${CMAKE_MATCH_1}")
endif()
