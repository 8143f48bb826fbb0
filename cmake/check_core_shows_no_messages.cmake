# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a core source outside the presenter files shows a message or a
# dialog through the prompter: the core returns outcomes and asks through
# named decisions; only `*_presenter` files turn them into prompter calls.
include("${CMAKE_CURRENT_LIST_DIR}/core_rooms.cmake")
set(_offenders "")
foreach(_room ${LAPFORGE_CORE_ROOMS})
  lapforge_room_sources(_files ${_room})
  foreach(_file ${_files})
    if(_file MATCHES "_presenter\\.(h|cpp)$")
      continue()
    endif()
    file(STRINGS "${_file}" _lines
         REGEX "prompter[ \t]*(\\.|->)[ \t]*(message|askDefaultNo|inputBox|chooseFolder|openFile|saveFile)[ \t]*\\(")
    if(_lines)
      list(APPEND _offenders "${_file}")
    endif()
  endforeach()
endforeach()
if(_offenders)
  string(REPLACE ";" "\n" _offenders "${_offenders}")
  message(FATAL_ERROR "Core sources outside the presenters show messages through the prompter:\n${_offenders}")
endif()
message(STATUS "Only presenter files show messages through the prompter")
