// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/season_schema.h"

#include "gp2/gp2_areas.h"
#include "gp2/gp2_export.h"
#include "platform/files.h"
#include "season/season_file.h"
#include "season/settings_controls.h"
#include "support/gp2_fixture.h"

#include "season_fixture.h"

#include <algorithm>
#include <variant>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

// A build of the season with one more field in a slot and one more setting:
// the model derived from the real one, the schema the real one plus one line.
struct WeatherSlot : SlotData {
    std::string weather;
    // The defaulted comparison covers the base fields and weather, so changing weather alone makes
    // two slots unequal.
    bool operator==(const WeatherSlot&) const = default;
};

struct FuelSettings : GlobalSettings {
    int startingFuel = 40;
    bool operator==(const FuelSettings&) const = default;
};

// Each base key keeps its SlotData member pointer, which also addresses the derived WeatherSlot,
// and Weather is appended so it is stored last.
std::vector<SlotFieldOf<WeatherSlot>> weatherSlotFields() {
    std::vector<SlotFieldOf<WeatherSlot>> fields;
    for (const SlotField& f : slotFields()) fields.push_back({f.key, f.member});
    fields.push_back({"Weather", &WeatherSlot::weather});
    return fields;
}

std::vector<SettingFieldOf<FuelSettings>> fuelSettingFields() {
    using Member = decltype(SettingFieldOf<FuelSettings>::member);
    std::vector<SettingFieldOf<FuelSettings>> fields;
    for (const SettingField& f : settingFields()) {
        // Each variant alternative points to a GlobalSettings member and converts to Member,
        // because a pointer to a base member converts to a pointer to a member of the derived
        // type.
        const Member member = std::visit([](auto m) -> Member { return m; }, f.member);
        fields.push_back({f.section, f.key, member, f.low, f.high});
    }
    // The new setting sits in the Player section and must be a whole number from 1 to 100.
    fields.push_back({kPlayerSection, "Fuel", &FuelSettings::startingFuel, 1, 100});
    return fields;
}

// Where the test build keeps the starting fuel in gp2.exe: one byte.
constexpr std::uint64_t kFuelOffset = 0x1234;

std::vector<SettingArea> fuelSettingAreas() {
    std::vector<SettingArea> areas = settingAreas();
    // The slot number is ignored; a value outside 1 to 100, or one that is not a number, plans no
    // patch, and otherwise one byte holds the number, so "42" becomes 0x2a.
    areas.push_back({kPlayerSection, "Fuel", Gp2Target::Exe, [](int, const std::string& v) {
                         std::vector<BytePatch> out;
                         if (auto n = settingNumber(v, 1, 100))
                             out.push_back({kFuelOffset, std::string(1, static_cast<char>(*n))});
                         return out;
                     }});
    return areas;
}

// Every test starts from a new season, and the reader and writer go through the INI calls on the
// working copy, never on the saved file.
class SeasonSchemaTest : public SeasonTest {
protected:
    void SetUp() override {
        SeasonTest::SetUp();
        ASSERT_TRUE(NewSeason(ctx, doc));
    }
    KeyReader reader() {
        return [this](const std::string& s, const std::string& k) { return ctx.misc.ReadINI(s, k, doc.WorkingCopy); };
    }
    KeyWriter writer() {
        return [this](const std::string& s, const std::string& k, const std::string& v) {
            ctx.misc.WriteINI(s, k, v, doc.WorkingCopy);
        };
    }
};

TEST_F(SeasonSchemaTest, AFieldAddedToTheSlotSchemaIsSavedLoadedAndCompared) {
    WeatherSlot slot;
    slot.trackFile = "/tracks/Spa.dat";
    slot.name = "Spa";
    slot.weather = "Wet";
    storeSlotFields(writer(), trackSection(2), slot, weatherSlotFields());

    const std::string bytes = readFileBytes(doc.WorkingCopy);
    // Keys follow the schema's order and blank fields are written with empty values, so Weather
    // comes right after SPic, the last base key, before the next section.
    EXPECT_NE(bytes.find("[Track 2]\r\nTPath=/tracks/Spa.dat\r\nBPic=\r\nLaps=\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("SPic=\r\nWeather=Wet\r\n[Misc]\r\n"), std::string::npos) << bytes;

    WeatherSlot loaded;
    loadSlotFields(reader(), trackSection(2), loaded, weatherSlotFields());
    EXPECT_EQ(loaded.weather, "Wet");
    EXPECT_EQ(loaded, slot);
    loaded.weather = "Dry";
    EXPECT_NE(loaded, slot);
}

TEST_F(SeasonSchemaTest, AFieldAddedToTheSettingsSchemaIsSavedLoadedComparedAndExported) {
    FuelSettings settings;
    settings.year = 2001;
    settings.startingFuel = 42;
    storeSettingFields(writer(), settings, fuelSettingFields());

    std::string expected = kSmallTemplate;
    // Nine is the length of "Year=1994"; Fuel is expected at the very end of the file, which holds
    // only while Player is the template's last section.
    expected.replace(expected.find("Year=1994"), 9, "Year=2001");
    expected += "Fuel=42\r\n";
    EXPECT_EQ(readFileBytes(doc.WorkingCopy), expected);

    FuelSettings loaded;
    // No bad setting means every key was read within its range.
    EXPECT_EQ(loadSettingFields(reader(), loaded, fuelSettingFields()), std::nullopt);
    EXPECT_EQ(loaded.startingFuel, 42);
    EXPECT_EQ(loaded, settings);
    loaded.startingFuel = 41;
    EXPECT_NE(loaded, settings);

    // Out of its range: the previous value stays and the load says which key.
    ctx.misc.WriteINI(kPlayerSection, "Fuel", "101", doc.WorkingCopy);
    // 101 is above the high of 100, so the load reports the key and leaves the 41 set above.
    const std::optional<BadSetting> bad = loadSettingFields(reader(), loaded, fuelSettingFields());
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->message(), "The value \"101\" of \"Player\" \"Fuel\" is not a whole number from 1 to 100.");
    EXPECT_EQ(loaded.startingFuel, 41);

    // Exported: its area's patch is planned into gp2.exe beside the others.
    ctx.misc.WriteINI(kPlayerSection, "Fuel", "42", doc.WorkingCopy);
    const Gp2Fixture gp2 = makeGp2Fixture(dir / "gp2");
    const fs::path exe = gp2.install.exe;
    const fs::path sav = gp2.install.gameState;
    ChangePlan withFuel;
    // Both plans read the same working copy, so the only difference is the Fuel area, whose patch
    // comes last in the exe's list.
    planSettingAreas(withFuel, fuelSettingAreas(), 1, reader(), exe, sav);
    ChangePlan withoutFuel;
    planSettingAreas(withoutFuel, settingAreas(), 1, reader(), exe, sav);

    const FileChange* exeChange = withFuel.find(exe);
    ASSERT_NE(exeChange, nullptr);
    ASSERT_EQ(exeChange->patches.size(), withoutFuel.find(exe)->patches.size() + 1);
    EXPECT_EQ(exeChange->patches.back().offset, kFuelOffset);
    EXPECT_EQ(exeChange->patches.back().bytes, std::string("\x2a", 1));
    std::string patched = gp2.exeBytes;
    // Each patch replaces bytes of equal length in order, so the patched exe keeps its size.
    for (const BytePatch& p : exeChange->patches) patched.replace(p.offset, p.bytes.size(), p.bytes);
    EXPECT_EQ(patched[kFuelOffset], '\x2a');
    EXPECT_EQ(patched.size(), gp2.exeBytes.size());
}

TEST_F(SeasonSchemaTest, AFieldAddedToTheSettingsSchemaIsWrittenIntoGP2ByTheExport) {
    FuelSettings settings;
    settings.year = 2001;
    settings.startingFuel = 42;
    storeSettingFields(writer(), settings, fuelSettingFields());

    // The same season exported into two equal installations, by the
    // program's own table of settings and by the test build's longer one.
    const std::vector<SettingArea> fuelAreas = fuelSettingAreas();
    // Each export goes into a fresh installation with only the GP2 settings written and no batch
    // started; a null table means the program's own settings table.
    auto exportInto = [&](const fs::path& folder, const std::vector<SettingArea>* table) {
        const Gp2Fixture gp2 = makeGp2Fixture(folder);
        ctx.gp2Folder = gp2.folder();
        ExportOptions options;
        options.trackFiles = options.trackNames = options.lapData = options.trackLength = false;
        options.gp2Settings = true;
        options.startBatch = false;
        options.settingTable = table;
        const ExportResult r = exportToGP2(ctx, doc, options, ExportDecisions{});
        EXPECT_EQ(r.status, ExportStatus::Exported) << r.message;
        return std::pair{gp2.exeBytes, readAllBytes(gp2.install.exe)};
    };
    const auto [installed, withoutFuel] = exportInto(dir / "gp2-plain", nullptr);
    const auto [installedToo, withFuel] = exportInto(dir / "gp2-fuel", &fuelAreas);
    // Both installations start from equal bytes, so any difference in the results comes from the
    // settings table.
    ASSERT_TRUE(installed == installedToo);
    ASSERT_TRUE(withoutFuel != installed);  // the year was written too

    // The one difference is the new setting's byte.
    ASSERT_EQ(withFuel.size(), withoutFuel.size());
    EXPECT_EQ(withFuel[kFuelOffset], '\x2a');
    std::string expected = withoutFuel;
    expected[kFuelOffset] = '\x2a';
    EXPECT_TRUE(withFuel == expected);
}

TEST_F(SeasonSchemaTest, TheDocumentReadsASlotAndTheSettingsAsTheWorkingCopyHoldsThem) {
    SlotData monza;
    monza.trackFile = "/tracks/Monza.dat";
    monza.name = "Monza";
    monza.laps = "53";
    // A new season's working copy already holds Monza on slot 1 and only a big picture on slot 2.
    EXPECT_EQ(doc.slot(ctx.misc, 1), monza);
    SlotData second;
    second.bigPicture = "/pics/big2.bmp";
    EXPECT_EQ(doc.slot(ctx.misc, 2), second);
    // Slot 17 is past the last slot and reads as an empty slot.
    EXPECT_EQ(doc.slot(ctx.misc, 17), SlotData{});
    EXPECT_EQ(doc.settings(ctx.misc), GlobalSettings{});

    ctx.misc.WriteINI(kPlayerSection, "Grip", "250", doc.WorkingCopy);
    ctx.misc.WriteINI(kMiscSection, "0as1", "1", doc.WorkingCopy);
    // A value out of range does not fail the read; that setting keeps its default while the others
    // are taken.
    ctx.misc.WriteINI(kMiscSection, "Quick", "0", doc.WorkingCopy);  // out of range: the initial value stays
    GlobalSettings expected;
    expected.grip = 250;
    expected.showCar1As0 = true;
    EXPECT_EQ(doc.settings(ctx.misc), expected);
}

TEST(SeasonSchema, EveryKeyIsSpelledOnceAndTheRangesFollowIt) {
    std::vector<std::string> keys;
    for (const SlotField& f : slotFields()) keys.push_back(f.key);
    // Keys are sorted and any two equal neighbours mean a duplicate; setting keys carry a section
    // and a slash, so they are compared with the slot keys as well.
    ASSERT_EQ(keys.size(), 17u);
    EXPECT_EQ(std::string(seasonKey(&SlotData::trackFile)), "TPath");
    EXPECT_EQ(std::string(seasonKey(&SlotData::tyreWear)), "Ware");
    for (const SettingField& f : settingFields()) keys.push_back(std::string(f.section) + "/" + f.key);
    std::vector<std::string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());

    // The window's bars take their ranges from the schema.
    for (const SettingRange& r : settingRanges()) {
        // Each range finds its field through the same member pointer, so the window's bars cannot
        // drift from the schema's bounds.
        const SettingField& f = settingField(r.member);
        EXPECT_EQ(r.minimum, f.low) << r.name;
        EXPECT_EQ(r.maximum, f.high) << r.name;
    }
    // Every setting has its GP2 area, found by its entry.
    for (const SettingField& f : settingFields()) EXPECT_STREQ(settingArea(f).key, f.key);
    // Types are checked on one setting of each kind: aids, a switch and a number.
    EXPECT_EQ(settingField(&GlobalSettings::aids).type(), SettingType::Aids);
    EXPECT_EQ(settingField(&GlobalSettings::useTeamPower).type(), SettingType::Switch);
    EXPECT_EQ(settingField(&GlobalSettings::grip).type(), SettingType::Number);
}

}  // namespace
}  // namespace lapforge::test
