# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source of the core library includes a Qt header.
include("${CMAKE_CURRENT_LIST_DIR}/core_rooms.cmake")
lapforge_sources_with_line(_offenders "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]+|Qt[A-Za-z]*/)" ""
  ${LAPFORGE_CORE_ROOMS} app/cli)
if(_offenders)
  message(FATAL_ERROR "Core sources include Qt headers:\n${_offenders}")
endif()
message(STATUS "Core sources are free of Qt includes")
