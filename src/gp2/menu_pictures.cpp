// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/menu_pictures.h"

#include "gp2/batch_runner.h"
#include "platform/text.h"

#include <cctype>

namespace lapforge {

void AddPictureLines(AppContext& ctx, const SeasonDocument& doc, int n, std::vector<std::string>& lines,
                     std::vector<std::string>& missingPictures) {
    std::string g = BatchPath(ctx, ctx.gp2Folder);
    // The trailing backslash is dropped so that joining g with "\\gp2hipic.exe" and
    // "\\bitmaps\\f1pcsvga.bin" does not double it.
    if (g.back() == '\\') g.pop_back();  // the drive root: "C:" and a backslash
    const std::string tool = g + "\\gp2hipic.exe ";
    const std::string menuFile = g + "\\bitmaps\\f1pcsvga.bin";
    const std::string section = trackSection(n);

    struct Picture {
        const char* key;
        int number;
    };
    // Each slot has two pictures: the big one under number n and the small one under n + 16, so
    // slot 3 gives #3 and #19.
    for (Picture p :
         {Picture{seasonKey(&SlotData::bigPicture), n}, Picture{seasonKey(&SlotData::smallPicture), n + 16}}) {
        std::string picture = ctx.misc.ReadINI(section, p.key, doc.WorkingCopy);
        // An empty key means the slot has no picture: it gets no line and is not reported as
        // missing.
        if (picture.empty()) continue;
        if (ctx.misc.GetShortName(picture).empty()) {
            missingPictures.push_back(picture);
            continue;
        }
        lines.push_back(
            lowerCase(tool + "-q #" + std::to_string(p.number) + " " + menuFile + " " + BatchPath(ctx, picture)));
    }
    // The -d line follows slot 16's own -q lines and is added for no other slot.
    if (n == 16) lines.push_back(lowerCase(tool + "-d " + menuFile));
}

}  // namespace lapforge
