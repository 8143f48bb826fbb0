// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The --json output of the command line tool: one object per record, on a
// line of its own (JSON Lines), written by nlohmann::json.

#include <nlohmann/json.hpp>

#include <ostream>

namespace lapforge::cli {

using Json = nlohmann::ordered_json;

// Writes `record` on one line.  Texts must be UTF-8 (convert Windows-1252
// first); a byte that is not is written as U+FFFD rather than failing.
inline void printJson(std::ostream& out, const Json& record) {
    out << record.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
}

}  // namespace lapforge::cli
