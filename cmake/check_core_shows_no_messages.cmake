# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a core source outside the presenter files shows a message or a
# dialog through the prompter: the core returns outcomes and asks through
# named decisions; only `*_presenter` files turn them into prompter calls.
include("${CMAKE_CURRENT_LIST_DIR}/core_rooms.cmake")
lapforge_sources_with_line(_offenders
  "prompter[ \t]*(\\.|->)[ \t]*(message|askDefaultNo|inputBox|chooseFolder|openFile|saveFile)[ \t]*\\("
  "_presenter\\.(h|cpp)$" ${LAPFORGE_CORE_ROOMS})
if(_offenders)
  string(REPLACE ";" "\n" _offenders "${_offenders}")
  message(FATAL_ERROR "Core sources outside the presenters show messages through the prompter:\n${_offenders}")
endif()
message(STATUS "Only presenter files show messages through the prompter")
