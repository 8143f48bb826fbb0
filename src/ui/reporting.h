// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the window calls the core where it throws, and tells what a load could
// not take: one place for the error log's line and the error box.

#include "platform/error.h"
#include "platform/prompter.h"
#include "program/app_context.h"
#include "program/error_report.h"
#include "season/season_schema.h"

#include <optional>
#include <type_traits>
#include <utility>

namespace lapforge::ui {

// Nothing to put right before an error is reported.
struct NothingToPutRight {
    void operator()() const {}
};

// Runs `call`; an Error it throws is reported under the operation's name (the
// error log's line, then the error box) once `beforeReport` has put the
// window right (a cursor back, a list emptied).  For a call without a result:
// true when it ended without an error.  For a call with one: its result,
// nullopt after an error.
template <typename Call, typename PutRight = NothingToPutRight>
auto reportErrors(AppContext& ctx, const char* operation, Call&& call, PutRight&& beforeReport = {}) {
    using Result = std::invoke_result_t<Call&>;
    try {
        if constexpr (std::is_void_v<Result>) {
            call();
            return true;
        } else {
            return std::optional<Result>(call());
        }
    } catch (const Error& e) {
        beforeReport();
        ReportError(ctx, operation, e);
        if constexpr (std::is_void_v<Result>) {
            return false;
        } else {
            return std::optional<Result>();
        }
    }
}

// A setting the panels could not take from the season, named in a message.
inline void reportLoadProblem(Prompter& prompter, const std::optional<BadSetting>& problem) {
    if (problem) prompter.message(problem->message(), Buttons::OK, Icon::Exclamation, kMessageTitle);
}

}  // namespace lapforge::ui
