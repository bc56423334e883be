# Installing pagelens like a desktop program, and its Debian package (cpack -G DEB).
include(GNUInstallDirs)

# The version lives in project(); the program prints it with --version.
target_compile_definitions(pagelens PRIVATE PAGELENS_VERSION="${PROJECT_VERSION}")

# Whoever distributes the package puts their own name and address here.
set(PAGELENS_PACKAGE_MAINTAINER "pagelens developers <maintainers@pagelens.invalid>"
  CACHE STRING "The Debian package's maintainer, as Name <address>")

# The Debian changelog of this version, dated at configure time (or SOURCE_DATE_EPOCH).
string(TIMESTAMP PAGELENS_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)

# Debian wants man pages and changelogs compressed, and reproducibly (no name or time stamp in
# the gzip header).
set(man_gz ${CMAKE_BINARY_DIR}/packaging/pagelens.1.gz)
set(changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
foreach(pair "${CMAKE_SOURCE_DIR}/packaging/pagelens.1|${man_gz}"
             "${CMAKE_BINARY_DIR}/packaging/changelog|${changelog_gz}")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 plain)
  list(GET pair 1 packed)
  add_custom_command(
    OUTPUT ${packed}
    COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${plain} ${packed}
    DEPENDS ${plain}
    COMMENT "Compressing ${packed}"
    VERBATIM)
endforeach()
add_custom_target(package_docs ALL DEPENDS ${man_gz} ${changelog_gz})

install(TARGETS pagelens RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program finds it at <bin>/../share/pagelens/demo-pack.
install(DIRECTORY ${CMAKE_BINARY_DIR}/demo-pack/ DESTINATION ${CMAKE_INSTALL_DATADIR}/pagelens/demo-pack)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/pagelens.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pagelens)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "English course for children around printed cards and pages")
# Debian wraps the long description at 80 columns: one line per line here.
set(CPACK_PACKAGE_DESCRIPTION "\
The camera looks at a printed card or workbook page; pagelens recognises it,
estimates its pose and shows 3D content standing on it. Around this: units
unlocked by scanning their cards, reading pages aloud, speaking practice with
recording, a word quiz, colouring and a photo camera.
A demo course of three steps of ten units is included.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# zstd (dpkg reads it since Debian 12, which the library dependencies need anyway): against gzip,
# half the packing time and a quarter smaller, the demo pack's sounds being most of it.
set(CPACK_DEBIAN_COMPRESSION_TYPE zstd)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PAGELENS_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The font is read by its path (Andika, else DejaVu); the libraries' packages are added at
# packaging time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-sil-andika | fonts-dejavu-core")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/deb_depends.cmake)
set(CPACK_PAGELENS_PROGRAM_FILE ${CMAKE_BINARY_DIR}/packaging/program-path)
file(GENERATE OUTPUT ${CPACK_PAGELENS_PROGRAM_FILE} CONTENT "$<TARGET_FILE:pagelens>")
include(CPack)

if(PAGELENS_TESTS)
  string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
  add_test(NAME Program.PrintsItsVersionAndOpenCVs COMMAND pagelens --version)
  set_tests_properties(Program.PrintsItsVersionAndOpenCVs PROPERTIES
    PASS_REGULAR_EXPRESSION "^pagelens ${version_pattern}\nOpenCV [0-9]+\\.[0-9]+\\.[0-9]+")
endif()
