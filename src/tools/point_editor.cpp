#include "tools/point_editor.h"

#include "platform/error.h"

namespace lapforge {
namespace {

constexpr const char* kMisc = "Misc";
constexpr const char* kPoint = "Point";

}  // namespace

const std::array<const char*, 26>& pointLabels() {
    // The labels as the dialog has always shown them.
    static const std::array<const char*, 26> labels = {
        "1st",  "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",  "8th",  "9th",
        "10th", "11th", "12th", "13th", "14th", "15th", "16th", "17th", "18th",
        "19th", "20th", "21st", "22nd", "23rd", "24th", "25th", "26th"};
    return labels;
}

PointFields LoadPoints(const AppContext& ctx, const SeasonDocument& doc) {
    const std::string value = ctx.misc.ReadINI(kMisc, kPoint, doc.WorkingCopy);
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
            throw Error(kErrInvalidArgument, "The points of position " + std::to_string(p + 1) +
                                                 " have more than two digits: " + text);
        }
        value += std::string(2 - text.size(), '0') + text;
    }
    ctx.misc.WriteINI(kMisc, kPoint, value, doc.WorkingCopy);
}

void ApplyPointPreset(PointPreset preset, PointFields& fields, SeasonDocument& doc) {
    static const std::array<const char*, 6> formula1 = {"10", "6", "4", "3", "2", "1"};
    static const std::array<const char*, 12> cart = {"20", "16", "14", "12", "10", "8",
                                                     "6",  "5",  "4",  "3",  "2",  "1"};
    for (std::string& box : fields.txtPoint) box = "0";
    if (preset == PointPreset::Formula1) {
        for (std::size_t i = 0; i < formula1.size(); ++i) fields.txtPoint[i] = formula1[i];
    } else {
        for (std::size_t i = 0; i < cart.size(); ++i) fields.txtPoint[i] = cart[i];
    }
    doc.SeasonChanged = true;
}

}  // namespace lapforge
