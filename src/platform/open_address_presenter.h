// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/open_address.h"
#include "platform/prompter.h"
#include "platform/shell.h"

#include <string>

namespace lapforge {

// Opens `target` through the shell; on failure shows noHandlerMessage
// (information icon, OK).  True when the shell opened it.
bool OpenOrShowAddress(Prompter& prompter, Shell& shell, const std::string& target);

}  // namespace lapforge
