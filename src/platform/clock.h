// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace lapforge {

struct DateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// yyyy-mm-dd, the date form of the season and the lap-time database.
std::string formatIsoDate(const DateTime& t);
// hh:mm:ss
std::string formatTime(const DateTime& t);

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
};

// The local time of the machine.
class SystemClock : public Clock {
public:
    DateTime now() const override;
};

}  // namespace lapforge
