#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lapforge {

// The DOS form of an existing path as DOSBox shows it with the host root
// mounted as drive C:, e.g. /home/anna/GP2 Season/gp2.exe gives
// C:\HOME\ANNA\GP2SEA~1\GP2.EXE.  "" for a path that does not exist or whose
// DOS form would be longer than 254 characters.
std::string dosShortPath(const std::filesystem::path& path);

// Why DOSBox cannot enter `folder` by its DOS form and reach the files in it,
// as a message that names the folder and what to rename or move; "" when it
// can.  A folder is refused when it does not exist, when a name on its DOS
// path holds a character DOSBox does not take there (" % , : ; < = > [ \ ] |,
// control characters, bytes above 127), or when its DOS form is longer than
// 69 characters (a file in it, with an 8.3 name, would pass DOS's 82).
std::string dosPathRefusal(const std::filesystem::path& folder);

// The 8.3 alias DOSBox gives `name` inside a folder holding `siblings`
// (every entry of the folder, `name` among them, in listing order).
std::string dosShortName(const std::string& name, const std::vector<std::string>& siblings);

}  // namespace lapforge
