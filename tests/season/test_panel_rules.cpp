// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the "Track Data" and "Performance Edit" tabs: the laps box
// and its spinner, the value labels, the year answer, ranges and switches.
#include "program/about_box.h"
#include "program/unit_labels.h"
#include "season/laps_rules.h"
#include "season/settings_controls.h"
#include "season/string_table.h"

#include <gtest/gtest.h>

namespace lapforge {
namespace {

TEST(LapsRules, BoxChangeMovesTheSpinner) {
    const struct {
        const char* text;
        std::optional<int> spinner;
        bool link;
    } cases[] = {
        {"", std::nullopt, false}, {"1", 1, true},     {"53", 53, true}, {"125", 125, true},
        {"126", 126, true},        {"200", 126, true}, {"0", 0, true},   {"5a", std::nullopt, false},
    };
    for (const auto& c : cases) {
        LapsBoxChange change = LapsBoxChanged(c.text);
        EXPECT_EQ(change.spinner, c.spinner) << c.text;
        EXPECT_EQ(change.linkActive, c.link) << c.text;
    }
}

TEST(LapsRules, SpinnerWritesTheBoxOnlyWhileLinked) {
    LapsSpinnerStep unlinked = LapsSpinnerChanged(10, false);
    EXPECT_EQ(unlinked.spinner, 10);
    EXPECT_FALSE(unlinked.box);
    EXPECT_FALSE(unlinked.focusBox);

    LapsSpinnerStep up = LapsSpinnerChanged(54, true);
    EXPECT_EQ(up.box, "54");
    EXPECT_TRUE(up.focusBox);

    // The down arrow at 3 gives 2, and the spinner climbs straight back to 3.
    LapsSpinnerStep down = LapsSpinnerChanged(2, true);
    EXPECT_EQ(down.spinner, 3);
    EXPECT_FALSE(down.box);
}

TEST(LapsRules, LeavingTheBoxClampsToThreeAndOneTwentySix) {
    const struct {
        const char* text;
        const char* left;
    } cases[] = {{"200", "126"}, {"127", "126"}, {"126", "126"}, {"1", "3"},
                 {"0", "3"},     {"3", "3"},     {"53", "53"},   {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(LapsBoxLeft(c.text), c.left) << c.text;
}

TEST(UnitLabels, WeightSpeedQuickAndYear) {
    const struct {
        int lb;
        const char* label;
    } weights[] = {
        {1313, "1313lb (596kg)"}, {4000, "4000lb (1816kg)"}, {401, "401lb (182kg)"}, {2000, "2000lb (908kg)"}};
    for (const auto& w : weights) EXPECT_EQ(weightLabel(w.lb), w.label);
    const struct {
        int mph;
        const char* label;
    } speeds[] = {{50, "50mph (80km/h)"}, {201, "201mph (321km/h)"}, {1, "1mph (2km/h)"}, {150, "150mph (239km/h)"}};
    for (const auto& s : speeds) EXPECT_EQ(speedLabel(s.mph), s.label);
    EXPECT_EQ(quickRaceLabel(5), "5%");
    EXPECT_EQ(quickRaceLabel(100), "100%");
    EXPECT_EQ(yearLabel(1994), "1994");
}

TEST(UnitLabels, YearAnswer) {
    const struct {
        const char* answer;
        std::optional<int> year;
    } cases[] = {
        {"1994", 1994},          {"1900", 1900},          {"2099", 2099},     {" 2001 ", 2001},
        {"1899", std::nullopt},  {"2100", std::nullopt},  {"", std::nullopt}, {"19x4", std::nullopt},
        {"-1994", std::nullopt}, {"01994", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(yearFromAnswer(c.answer), c.year) << c.answer;
}

TEST(SettingsControls, RangesAndLargeSteps) {
    const struct {
        SettingControl control;
        const char* name;
        int min, max, step;
    } cases[] = {
        {SettingControl::PRPower, "hscPRPower", 0, 1579, 20},  {SettingControl::PQPower, "hscPQPower", 0, 1579, 20},
        {SettingControl::Weight, "hscWeight", 401, 4000, 10},  {SettingControl::PGrip, "hscPGrip", 0, 1000, 10},
        {SettingControl::PitSpeed, "hscPitSpeed", 1, 201, 10}, {SettingControl::CWeight, "hscCWeight", 401, 4000, 10},
        {SettingControl::QRace, "hscQRace", 1, 100, 10},       {SettingControl::Year, "Slider1", 1900, 2099, 10},
    };
    for (const auto& c : cases) {
        const SettingRange& r = settingRange(c.control);
        EXPECT_STREQ(r.name, c.name);
        EXPECT_EQ(r.minimum, c.min) << c.name;
        EXPECT_EQ(r.maximum, c.max) << c.name;
        EXPECT_EQ(r.largeStep, c.step) << c.name;
    }
    GlobalSettings panel;
    settingValue(panel, SettingControl::PitSpeed) = 120;
    settingValue(panel, SettingControl::Year) = 2001;
    EXPECT_EQ(panel.pitLaneSpeed, 120);
    EXPECT_EQ(panel.year, 2001);
}

TEST(SettingsControls, SwitchesDisableTheirControls) {
    GlobalSettings panel;
    EXPECT_TRUE(pitSpeedEnabled(panel));
    EXPECT_TRUE(playerPowerEnabled(panel));
    panel.noSpeedLimit = true;
    panel.useTeamPower = true;
    EXPECT_FALSE(pitSpeedEnabled(panel));
    EXPECT_FALSE(playerPowerEnabled(panel));
    EXPECT_TRUE(randomSeasonEnabled(0));
    EXPECT_FALSE(randomSeasonEnabled(3));
}

TEST(SettingsControls, AidNames) {
    EXPECT_EQ(aidControlName(0, 0), "R(0)");
    EXPECT_EQ(aidControlName(4, 6), "AC(6)");
    EXPECT_EQ(aidControlName(2, 3), "S(3)");
    EXPECT_EQ(aidAccessibleName(0, 0), "Rookie: Auto Brakes");
    EXPECT_EQ(aidAccessibleName(2, 6), "Semi-Pro: Traction Control");
    EXPECT_EQ(aidAccessibleName(4, 3), "Ace: Indestructible");
}

TEST(StringTable, InfoLabelsAndMessages) {
    EXPECT_STREQ(kInfoLabelStrings[0], "&Country:");
    EXPECT_STREQ(kInfoLabelStrings[4], "Tyre &Wear:");
    EXPECT_STREQ(kInfoLabelStrings[11], "&Misc:");
    EXPECT_STREQ(kInfoFieldNames[10], "lblAuthor");
    EXPECT_STREQ(kMsgSaveChanges, "Save changes?");
    EXPECT_STREQ(kMsgFileNotFound, "File not found!");
}

TEST(AboutBox, UsageLineAndCreditsTicker) {
    EXPECT_EQ(usageLine(5), "You have used this program 5 times.");
    EXPECT_EQ(usageLine(1), "You have used this program 1 time.");
    EXPECT_EQ(usageLine(0), "You have used this program 0 times.");
    const int count = static_cast<int>(creditsList().size());
    EXPECT_EQ(creditsList().front(), "Special Thanks to");
    EXPECT_EQ(nextCreditsEntry(1), 2);
    EXPECT_EQ(nextCreditsEntry(count - 1), count);
    EXPECT_EQ(nextCreditsEntry(count), 1);
    // The community sites are always there, so the submenu is shown.
    EXPECT_TRUE(webEntriesShown());
}

}  // namespace
}  // namespace lapforge
