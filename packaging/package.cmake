# What `make install` and the Debian package put on the machine, and the package itself
# (`make deb`: CPack's DEB generator over these install rules).
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(QUORVAN_MAINTAINER "QUORVAN developers <quorvan-devel@example.org>"
    CACHE STRING "The package's maintainer, as Name <address>")

# The manual page carries the project's version; it and the changelogs are installed
# compressed, without a time stamp, so that two builds of one version are the same.
configure_file(docs/quorvan.1.in ${CMAKE_BINARY_DIR}/quorvan.1 @ONLY)
configure_file(packaging/changelog.Debian.in ${CMAKE_BINARY_DIR}/changelog.Debian @ONLY)
set(compressed)
foreach(pair "quorvan.1|${CMAKE_BINARY_DIR}/quorvan.1"
             "changelog.Debian|${CMAKE_BINARY_DIR}/changelog.Debian"
             "changelog|${PROJECT_SOURCE_DIR}/CHANGELOG.md")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 source)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${name}.gz
    COMMAND gzip -9nc ${source} > ${CMAKE_BINARY_DIR}/${name}.gz
    DEPENDS ${source} VERBATIM)
  list(APPEND compressed ${CMAKE_BINARY_DIR}/${name}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed})

install(TARGETS quorvan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/quorvan.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md LICENSE ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The package's own records go into the package only, not into `make install`.
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
# One package of everything: the install rules' files and the package's records.
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_PACKAGE_NAME quorvan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QUORVAN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "exterior ballistics calculator for rifle hand-loaders")
# The extended description, in lines that fit an 80-column terminal with the field's
# leading blank.
set(CPACK_PACKAGE_DESCRIPTION
    "QUORVAN computes the trajectory of one rifle load at a time in a terminal,
as an 80-column by 25-row colour text screen. The cartridge, the bullet's
weight and diameter, the muzzle velocity, the sight height and the zero and
target ranges are typed in; the bullet type is picked from a built-in
catalogue, or its ballistic coefficient typed; the path is drawn as a side
view under the form. On request it prints a data insert for the ammunition
box to a printer device, a file or a print spooler queue.

Around the form, a range card gives the load's velocity, energy, path,
come-ups and wind drift at every step of range, by the closed form or a
point-mass model with G1 or G7 drag in the air and wind of the day, on the
screen, on paper, and from the command line as text, CSV, JSON or a chart.
A load book keeps every computed load in an SQLite file, to find a load
again, bring it back into the form, export and import it.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The load book's library is loaded when the book is first opened, which dpkg-shlibdeps
# cannot see; the program runs without it, but keeps no loads.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsqlite3-0 (>= 3.35)")
# The spooler library is loaded only when an insert goes to a queue, cairo only when a
# card is written as a PDF.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcups2, libcairo2")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
