# SPDX-License-Identifier: GPL-3.0-or-later
# The rooms of the core, lowest first (each a library in CMakeLists.txt), for
# the checks that read the core's sources.
set(LAPFORGE_CORE_ROOMS platform program season safety gp2 trackfile laptimes tools archive demo)

# The headers and sources of src/<room> (a room may be a path such as app/cli).
function(lapforge_room_sources out room)
  file(GLOB_RECURSE _files "${SOURCE_DIR}/src/${room}/*.h" "${SOURCE_DIR}/src/${room}/*.cpp")
  set(${out} ${_files} PARENT_SCOPE)
endfunction()

# The sources of the rooms given after `skip` that hold a line matching
# `regex`, leaving out those whose path matches `skip` (empty: none).
function(lapforge_sources_with_line out regex skip)
  set(_found "")
  foreach(_room ${ARGN})
    lapforge_room_sources(_files ${_room})
    foreach(_file ${_files})
      if(skip AND _file MATCHES "${skip}")
        continue()
      endif()
      file(STRINGS "${_file}" _lines REGEX "${regex}")
      if(_lines)
        list(APPEND _found "${_file}")
      endif()
    endforeach()
  endforeach()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()
