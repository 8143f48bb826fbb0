// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/outcome.h"
#include "platform/shell.h"

#include <string>

namespace lapforge {

// Opening a web or mail address or a document (the help) with the desktop's
// handler.  When no handler could be started (no browser installed), the user
// is told so and shown the address, or the file's path, to copy.

inline constexpr const char* kMsgNoBrowser = "No web browser was found. Copy this address into one:";
inline constexpr const char* kMsgNoMailProgram = "No mail program was found. Write to this address:";
inline constexpr const char* kMsgNoDocumentViewer = "No program was found to show this file. Open it in a web browser:";

// The message shown when `target` could not be opened: the sentence for its
// kind, an empty line and the address ("mailto:" left off) or path.
std::string noHandlerMessage(const std::string& target);

// Opens `target` through the shell; on failure the outcome tells
// noHandlerMessage (information icon).  An empty outcome: the shell opened it.
Outcome openAddress(Shell& shell, const std::string& target);

}  // namespace lapforge
