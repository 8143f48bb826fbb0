# SPDX-License-Identifier: GPL-3.0-or-later
# The rooms of the core, lowest first (each a library in CMakeLists.txt), for
# the checks that read the core's sources.
set(LAPFORGE_CORE_ROOMS platform program season safety gp2 trackfile laptimes tools archive demo)

# The headers and sources of src/<room> (a room may be a path such as app/cli).
function(lapforge_room_sources out room)
  file(GLOB_RECURSE _files "${SOURCE_DIR}/src/${room}/*.h" "${SOURCE_DIR}/src/${room}/*.cpp")
  set(${out} ${_files} PARENT_SCOPE)
endfunction()
