// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/point_editor.h"

#include "platform/error.h"
#include "platform/text.h"
#include "season/season_schema.h"

namespace lapforge {
namespace {}  // namespace

const std::array<const char*, 26>& pointLabels() {
    // The labels as the dialog has always shown them.
    static const std::array<const char*, 26> labels = {
        "1st",  "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",  "8th",  "9th",  "10th", "11th", "12th", "13th",
        "14th", "15th", "16th", "17th", "18th", "19th", "20th", "21st", "22nd", "23rd", "24th", "25th", "26th"};
    return labels;
}

PointFields LoadPoints(const AppContext& ctx, const SeasonDocument& doc) {
    const std::string value = ctx.misc.ReadINI(kMiscSection, kPointsKey, doc.WorkingCopy);
    PointFields fields;
    for (std::size_t p = 0; p < fields.txtPoint.size(); ++p) {
        const std::size_t first = 2 * p;
        if (first >= value.size()) break;
        const std::string pair = value.substr(first, 2);
        fields.txtPoint[p] = pair[0] == '0' ? pair.substr(1) : pair;
    }
    return fields;
}

void StorePoints(AppContext& ctx, const SeasonDocument& doc, const PointFields& fields) {
    std::string value;
    value.reserve(52);
    for (std::size_t p = 0; p < fields.txtPoint.size(); ++p) {
        const std::string& text = fields.txtPoint[p];
        if (text.size() > 2) {
            throw Error(kErrInvalidArgument,
                        "The points of position " + std::to_string(p + 1) + " have more than two digits: " + text);
        }
        value += std::string(2 - text.size(), '0') + text;
    }
    ctx.misc.WriteINI(kMiscSection, kPointsKey, value, doc.WorkingCopy);
}

std::optional<PointProblem> CheckPoints(PointFields& fields) {
    PointFields checked = fields;
    for (std::size_t p = 0; p < checked.txtPoint.size(); ++p) {
        const std::string text = trimBlanks(checked.txtPoint[p]);
        const std::string place = std::string("The points of ") + pointLabels()[p] + " place";
        if (text.empty()) {
            return PointProblem{static_cast<int>(p), place + " are missing: type a whole number from 0 to 99."};
        }
        const auto value = parseWholeNumber(text);
        if (!value || *value < 0 || *value > 99 || text.find_first_not_of("0123456789") != std::string::npos) {
            return PointProblem{static_cast<int>(p),
                                place + ", \"" + checked.txtPoint[p] + "\", are not a whole number from 0 to 99."};
        }
        checked.txtPoint[p] = std::to_string(*value);
    }
    fields = checked;
    return std::nullopt;
}

std::optional<std::string> RisingPointsQuestion(const PointFields& fields) {
    for (std::size_t p = 1; p < fields.txtPoint.size(); ++p) {
        const auto before = parseWholeNumber(fields.txtPoint[p - 1]);
        const auto here = parseWholeNumber(fields.txtPoint[p]);
        if (!before || !here || *here <= *before) continue;
        return std::string("The ") + pointLabels()[p] + " place gets more points (" + fields.txtPoint[p] +
               ") than the " + pointLabels()[p - 1] + " (" + fields.txtPoint[p - 1] +
               "). Save these points all the same?";
    }
    return std::nullopt;
}

void ApplyPointPreset(PointPreset preset, PointFields& fields, SeasonDocument& doc) {
    static const std::array<const char*, 6> formula1 = {"10", "6", "4", "3", "2", "1"};
    static const std::array<const char*, 12> cart = {"20", "16", "14", "12", "10", "8", "6", "5", "4", "3", "2", "1"};
    for (std::string& box : fields.txtPoint) box = "0";
    if (preset == PointPreset::Formula1) {
        for (std::size_t i = 0; i < formula1.size(); ++i) fields.txtPoint[i] = formula1[i];
    } else {
        for (std::size_t i = 0; i < cart.size(); ++i) fields.txtPoint[i] = cart[i];
    }
    doc.markChanged();
}

}  // namespace lapforge
