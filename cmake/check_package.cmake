# The package as a user gets it: packs the build that the tests already made
# (stripped at install, nothing built again), unpacks the .deb into a
# temporary root and starts the unpacked programs from there, with a home of
# their own, so that they find their data through the installed layout.
#   cmake -DBINARY_DIR=... -DWORK=... -DVERSION=... -P check_package.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/out" "${WORK}/root" "${WORK}/home" "${WORK}/demo")

function(run)
  cmake_parse_arguments(R "" "OUTPUT;WHAT" "COMMAND;ENV" ${ARGN})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${R_ENV} ${R_COMMAND}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${R_WHAT} failed (${rc}):\n${out}\n${err}")
  endif()
  if(R_OUTPUT)
    set(${R_OUTPUT} "${out}" PARENT_SCOPE)
  endif()
endfunction()

run(WHAT "cpack" COMMAND cpack -G DEB --config "${BINARY_DIR}/CPackConfig.cmake" -B "${WORK}/out")
file(GLOB debs "${WORK}/out/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${WORK}/out, found: ${debs}")
endif()
run(WHAT "dpkg-deb -x" COMMAND dpkg-deb -x "${debs}" "${WORK}/root")

set(root "${WORK}/root")
foreach(f usr/bin/lapforge usr/bin/lapforge-cli usr/share/gp2-lapforge/Mall.lda
          usr/share/applications/gp2-lapforge.desktop usr/share/man/man1/lapforge-cli.1.gz
          usr/share/bash-completion/completions/lapforge-cli usr/share/doc/gp2-lapforge/copyright
          usr/share/metainfo/io.github.gp2lapforge.Lapforge.metainfo.xml)
  if(NOT EXISTS "${root}/${f}")
    message(FATAL_ERROR "the package lacks /${f}")
  endif()
endforeach()

# Stripped: no symbol table left in the programs.
run(WHAT "file" COMMAND readelf -S "${root}/usr/bin/lapforge-cli" OUTPUT sections)
if(sections MATCHES "\\.symtab|\\.debug_info")
  message(FATAL_ERROR "lapforge-cli in the package is not stripped")
endif()

set(env --unset=LAPFORGE_APP_FOLDER HOME=${WORK}/home XDG_DATA_HOME=${WORK}/home/data XDG_CONFIG_HOME=${WORK}/home/config
        LAPFORGE_REGISTRY=${WORK}/home/registry LAPFORGE_DOSBOX=off)
run(WHAT "lapforge-cli --version" COMMAND "${root}/usr/bin/lapforge-cli" --version ENV ${env} OUTPUT version)
if(NOT version STREQUAL "lapforge-cli ${VERSION}\n")
  message(FATAL_ERROR "lapforge-cli --version printed: ${version}")
endif()

# A demo GP2 folder and a season made by the unpacked tool from the
# installed template, then the window to its first paint.
set(cli "${root}/usr/bin/lapforge-cli")
run(WHAT "demo" COMMAND "${cli}" demo "${WORK}/demo" ENV ${env})
run(WHAT "detect --store" COMMAND "${cli}" --gp2 "${WORK}/demo/GP2" detect --store ENV ${env})
run(WHAT "season new" COMMAND "${cli}" season new "${WORK}/demo/Demo.lfs" ENV ${env})
if(NOT EXISTS "${WORK}/home/data/gp2-lapforge/Mall.lda")
  message(FATAL_ERROR "the installed season template was not copied into the user's data folder")
endif()
run(WHAT "lapforge to its first paint" COMMAND "${root}/usr/bin/lapforge" "${WORK}/demo/Demo.lfs"
    ENV ${env} QT_QPA_PLATFORM=offscreen LAPFORGE_QUIT_AFTER_FIRST_PAINT=1)
file(REMOVE_RECURSE "${WORK}")
message(STATUS "the package installs and starts")
