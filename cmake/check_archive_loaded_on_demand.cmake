# SPDX-License-Identifier: GPL-3.0-or-later
# The programs start without libarchive and the libraries it pulls in (libxml2,
# ICU): it is loaded when an archive is first read or written.
#   cmake -DPROGRAMS=path1,path2 -P check_archive_loaded_on_demand.cmake
string(REPLACE "," ";" _programs "${PROGRAMS}")
foreach(program ${_programs})
  execute_process(COMMAND readelf -d "${program}" RESULT_VARIABLE rc OUTPUT_VARIABLE dynamic ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "readelf -d ${program} failed (${rc}): ${err}")
  endif()
  if(NOT dynamic MATCHES "\\(NEEDED\\)")
    message(FATAL_ERROR "readelf -d ${program} lists no needed library:\n${dynamic}")
  endif()
  if(dynamic MATCHES "\\[libarchive[^]]*\\]")
    message(FATAL_ERROR "${program} needs ${CMAKE_MATCH_0} at its start")
  endif()
endforeach()
message(STATUS "no program needs libarchive at its start")
