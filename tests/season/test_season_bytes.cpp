// SPDX-License-Identifier: GPL-3.0-or-later
// What the window's operations write into the working copy, on seasons of
// several shapes, compared with the bytes they wrote when every key went
// through the file on its own (captured then as SHA-256).

#include "laptimes/lap_records.h"
#include "platform/sha256.h"
#include "season/season_file.h"
#include "season_fixture.h"
#include "tools/point_editor.h"

#include <map>

namespace lapforge::test {
namespace {

const std::map<std::string, std::string>& shapes() {
    static const std::map<std::string, std::string> all = {
        {"small", kSmallTemplate},
        {"edited",
         "; made by hand\r\n"
         "[track 1]\r\n"
         "  NAME = \"Old Name\"  \r\n"
         "laps=10\n"
         "\r\n"
         "[Misc]\r\n"
         "Year=1994\r\n"
         "Quick='5'\r\n"
         "\r\n"
         "[Track 1]\r\n"
         "Name=Second\r\n"
         "[Track 3]\n"
         "TPath=C:\\GP2\\x.dat\n"
         "\n"
         "[Player]\r\n"
         "Grip=198"},
    };
    return all;
}

struct WindowOperation {
    const char* name;
    void (*run)(AppContext&, SeasonDocument&);
};

const WindowOperation kWindowOperations[] = {
    {"store slots and settings",
     [](AppContext& ctx, SeasonDocument& doc) {
         for (int n : {1, 2, 3, 9}) {
             LoadTrackSlot(ctx, doc, n);
             doc.trackPanel.name = "Name " + std::to_string(n);
             doc.trackPanel.laps = "4" + std::to_string(n);
             StoreTrackSlot(ctx, doc, n);
         }
         doc.settingsPanel.grip = 321;
         StoreGlobalSettings(ctx, doc);
     }},
    {"reset records", [](AppContext& ctx, SeasonDocument& doc) { ResetAllRecords(ctx, doc, "1:11.111"); }},
    {"store points",
     [](AppContext& ctx, SeasonDocument& doc) {
         PointFields fields = LoadPoints(ctx, doc);
         fields.txtPoint[0] = "25";
         fields.txtPoint[25] = "1";
         StorePoints(ctx, doc, fields);
     }},
};

// shape -> operation -> hash
const std::map<std::string, std::map<std::string, std::string>> kExpected = {
    {"edited",
     {
         {"store slots and settings", "f8af2b199884ba79cad14ebe90868320243bc6418e4aca4d57cfabbe8fce8546"},
         {"reset records", "a032e3b56778cab868871920eed42e35fa15e1b1f074c7a1ab1a87d024374a43"},
         {"store points", "e597ab6d58cc25284d250915fea52fac9aba850f66bb00ce84b0931d46816718"},
     }},
    {"small",
     {
         {"store slots and settings", "854607c37a6b17269ed0bea37be5c86c4891bd2a3c0af33981baea3f5d911060"},
         {"reset records", "8252eb212dd13d0efd2e460d0eed304e8f0de0c2ed58d59130b773d12995c5c7"},
         {"store points", "fd4ef191d85f8a634a2fa8707d5097a04b921a7b3ccc1f3fb5d945518a3dc089"},
     }},
};

class SeasonBytes : public SeasonTest {};

TEST_F(SeasonBytes, WindowOperationsWriteTheBytesTheyAlwaysWrote) {
    std::string printed;
    for (const auto& [shape, bytes] : shapes()) {
        for (const WindowOperation& op : kWindowOperations) {
            SCOPED_TRACE(shape + " / " + op.name);
            SeasonDocument d;
            random.values = {0.5};
            OpenSeasonFile(ctx, d, seasonFile("s.lfs", bytes));
            ReloadPanels(ctx, d);
            op.run(ctx, d);
            const std::string actual = sha256Hex(readFile(d.WorkingCopy));
            printed += "    {\"" + shape + "\", \"" + op.name + "\", \"" + actual + "\"},\n";
            auto s = kExpected.find(shape);
            if (s == kExpected.end() || !s->second.count(op.name)) {
                ADD_FAILURE() << "no expected bytes";
                continue;
            }
            EXPECT_EQ(actual, s->second.at(op.name));
        }
    }
    if (HasFailure()) std::cout << printed;
}

}  // namespace
}  // namespace lapforge::test
