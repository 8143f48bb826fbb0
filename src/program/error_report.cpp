// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/error_report.h"

#include "platform/files.h"

#include <cstdio>
#include <fstream>

namespace lapforge {

std::string formatLogDate(const DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d/%d/%04d", t.month, t.day, t.year);
    return buf;
}

std::string formatLogTime(const DateTime& t) {
    int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", hour12, t.minute, t.second, t.hour < 12 ? "AM" : "PM");
    return buf;
}

std::string errorLogLine(const DateTime& t, const std::string& name, const Error& error) {
    std::string description = error.description();
    for (char& c : description) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return formatLogDate(t) + " " + formatLogTime(t) + " " + name +
           ", Error Number: " + std::to_string(error.number()) + ", Error Description: " + description + "\r\n";
}

std::string errorBoxText(const Error& error) {
    return "Error Nr: " + std::to_string(error.number()) + "\n" + "Error Description: " + error.description() + "\n" +
           "Error Source: " + error.source();
}

void LogError(AppContext& ctx, const std::string& name, const Error& error) {
    try {
        appendFileBytes(ctx.logFile(), errorLogLine(ctx.clock.now(), name, error));
    } catch (const Error&) {
        // A log that cannot be written does not hide the error box.
    }
}

void addErrorBox(Outcome& outcome, const Error& error) {
    outcome.fail(error.number(), errorBoxText(error), Icon::Critical, "Error");
}

void RecordError(AppContext& ctx, Outcome& outcome, const std::string& name, const Error& error) {
    LogError(ctx, name, error);
    addErrorBox(outcome, error);
}

}  // namespace lapforge
