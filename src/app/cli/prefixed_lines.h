// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

namespace lapforge::cli {

// A stream buffer that begins every line it passes on with a prefix, unless
// the line begins with it already.  Standard error of the command line runs
// through one, so that each line of a message that spans several (an error
// report's "Error Nr:" lines, the hint to the help) names the program, as the
// first line does, whichever part of the program wrote it.
class PrefixedLines : public std::streambuf {
public:
    PrefixedLines(std::ostream& target, std::string prefix);
    ~PrefixedLines() override;
    PrefixedLines(const PrefixedLines&) = delete;
    PrefixedLines& operator=(const PrefixedLines&) = delete;

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    void put(const std::string& text);

    std::ostream& target_;
    std::string prefix_;
    bool lineStart_ = true;
    std::string held_;  // the start of a line that may still turn out to be the prefix
};

}  // namespace lapforge::cli
