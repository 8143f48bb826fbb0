// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/error.h"

#include <functional>

namespace lapforge::test {

// The number of the Error that `action` throws; 0 when it throws none.
inline int errorNumberOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

}  // namespace lapforge::test
