# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: make package (cpack -G DEB) packs what the build made,
# stripped at install, with the desktop files, the manual pages, the shell
# completions and the copyright file.  Packaging needs no second build.

set(LAPFORGE_PACKAGE_NAME "gp2-lapforge")
set(_linux "${PROJECT_SOURCE_DIR}/resources/linux")
set(_gen "${CMAKE_BINARY_DIR}/packaging")
file(MAKE_DIRECTORY "${_gen}")
# The package's maintainer: the project's mail address when it is set.
if(LAPFORGE_MAIL_ADDRESS)
  set(LAPFORGE_MAINTAINER "GP2 Lapforge developers <${LAPFORGE_MAIL_ADDRESS}>")
else()
  set(LAPFORGE_MAINTAINER "GP2 Lapforge developers <gp2-lapforge@example.org>")
endif()

# Manual pages, made from the help of the programs when they are built.
find_program(HELP2MAN help2man)
find_program(GZIP gzip REQUIRED)
if(NOT HELP2MAN)
  message(FATAL_ERROR "help2man is needed for the manual pages (make deps installs it)")
endif()
add_custom_command(
  OUTPUT "${_gen}/lapforge-cli.1.gz"
  COMMAND ${CMAKE_COMMAND} -E env LAPFORGE_DOSBOX=off
          ${HELP2MAN} --no-info --no-discard-stderr --section=1
          "--name=build, inspect and export GP2 seasons on the command line"
          "--include=${_linux}/lapforge-cli.h2m"
          --output=${_gen}/lapforge-cli.1 $<TARGET_FILE:lapforge-cli>
  COMMAND ${GZIP} -9nf "${_gen}/lapforge-cli.1"
  DEPENDS lapforge-cli "${_linux}/lapforge-cli.h2m"
  COMMENT "Writing the manual page of lapforge-cli from its help")
if(LAPFORGE_BUILD_UI)
  # The window's program prints its help and exits without a display.
  add_custom_command(
    OUTPUT "${_gen}/lapforge.1.gz"
    COMMAND ${CMAKE_COMMAND} -E env LAPFORGE_DOSBOX=off QT_QPA_PLATFORM=offscreen
            ${HELP2MAN} --no-info --no-discard-stderr --section=1
            "--name=season manager for the DOS racing game GP2"
            "--include=${_linux}/lapforge.h2m"
            --output=${_gen}/lapforge.1 $<TARGET_FILE:lapforge>
    COMMAND ${GZIP} -9nf "${_gen}/lapforge.1"
    DEPENDS lapforge "${_linux}/lapforge.h2m"
    COMMENT "Writing the manual page of lapforge from its help")
  set(_window_manual "${_gen}/lapforge.1.gz")
endif()

# Shell completions, made from the commands and options of the help.
add_custom_command(
  OUTPUT "${_gen}/completions/lapforge-cli" "${_gen}/completions/_lapforge-cli"
         "${_gen}/completions/lapforge-cli.fish"
  COMMAND ${CMAKE_COMMAND} -E env LAPFORGE_DOSBOX=off
          sh "${_linux}/make-completions.sh" $<TARGET_FILE:lapforge-cli> "${_gen}/completions"
  DEPENDS lapforge-cli "${_linux}/make-completions.sh"
  COMMENT "Writing the shell completions of lapforge-cli from its help")

# The changelog entry of this version (lintian wants one; a package without
# a Debian revision keeps it as changelog.gz).
configure_file("${_linux}/changelog.in" "${_gen}/changelog.Debian" @ONLY)
add_custom_command(
  OUTPUT "${_gen}/changelog.gz"
  COMMAND ${GZIP} -9nc "${_gen}/changelog.Debian" > "${_gen}/changelog.gz"
  DEPENDS "${_gen}/changelog.Debian")

add_custom_target(lapforge_package_files ALL
  DEPENDS "${_gen}/lapforge-cli.1.gz" ${_window_manual} "${_gen}/completions/lapforge-cli"
          "${_gen}/changelog.gz")

set(_doc "${CMAKE_INSTALL_DATADIR}/doc/${LAPFORGE_PACKAGE_NAME}")
install(FILES "${_gen}/lapforge-cli.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
if(LAPFORGE_BUILD_UI)
  install(FILES "${_gen}/lapforge.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
endif()
install(FILES "${_gen}/completions/lapforge-cli" DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions")
install(FILES "${_gen}/completions/_lapforge-cli" DESTINATION "${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions")
install(FILES "${_gen}/completions/lapforge-cli.fish" DESTINATION "${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d")
install(FILES "${_linux}/copyright" DESTINATION "${_doc}")
install(FILES "${_gen}/changelog.gz" DESTINATION "${_doc}")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "${LAPFORGE_PACKAGE_NAME}")
set(CPACK_PACKAGE_VENDOR "GP2 Lapforge")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "season manager for the DOS racing game GP2")
set(CPACK_PACKAGE_DESCRIPTION
    "GP2 Lapforge builds championships of sixteen track files for Grand Prix 2,\n"
    "run under DOSBox, and writes them into a GP2 installation with a restore\n"
    "point.  It reads and writes the #GP2INFO block of track files, edits the\n"
    "computer cars' setup, keeps a lap-time database and comes with a command\n"
    "line tool, lapforge-cli.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_PACKAGE_FILE_NAME "${LAPFORGE_PACKAGE_NAME}_${PROJECT_VERSION}_amd64")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LAPFORGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libarchive is loaded only when an archive is used, so shlibdeps does not see
# it: its package is named here (the rest comes from shlibdeps).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${LAPFORGE_LIBARCHIVE_PACKAGE} (>= ${LibArchive_VERSION})")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "dosbox, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(LAPFORGE_HOME_PAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LAPFORGE_HOME_PAGE}")
endif()
set(CPACK_DEB_COMPONENT_INSTALL OFF)
# Only the program, never the tests or the benchmarks' yardstick.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
include(CPack)
