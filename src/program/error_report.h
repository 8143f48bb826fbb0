// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/clock.h"
#include "platform/error.h"
#include "platform/outcome.h"
#include "program/app_context.h"

#include <string>

namespace lapforge {

// Date and time of a log line as a Windows system with US English settings
// formats them: short date "12/14/2026" (M/d/yyyy) and long time
// "9:30:15 AM" (h:mm:ss tt).
std::string formatLogDate(const DateTime& t);
std::string formatLogTime(const DateTime& t);

// The line the standard error report appends to LFLog.txt, CR LF included:
// date, blank, time, blank, procedure name, ", Error Number: ", number,
// ", Error Description: ", description.  Line breaks inside the description
// become blanks, so one report is always one line.
std::string errorLogLine(const DateTime& t, const std::string& name, const Error& error);

// The text of the error box.
std::string errorBoxText(const Error& error);

// Appends the log line to AppFolder/LFLog.txt; a log that cannot be written
// is passed over (the error is still told).
void LogError(AppContext& ctx, const std::string& name, const Error& error);

// The error box as an outcome's failing notice: errorBoxText, the stop icon,
// the title "Error" and the error's number.
void addErrorBox(Outcome& outcome, const Error& error);

// The standard error report of an operation that returns its outcome: the
// log line is written now, the error box goes into `outcome`.
void RecordError(AppContext& ctx, Outcome& outcome, const std::string& name, const Error& error);

// The standard error report shown at once (error_report_presenter.cpp): the
// log line, then the error box.  For the window, the command line and
// presenters; core operations use RecordError.
void ReportError(AppContext& ctx, const std::string& name, const Error& error);

}  // namespace lapforge
