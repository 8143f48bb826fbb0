#pragma once

#include <array>
#include <string>

namespace lapforge {

// The track panel of the "Track Data" tab: the 17 fields of the current slot,
// as the text boxes hold them (Windows-1252, not trimmed, not validated).
struct TrackPanel {
    std::string txtPath;
    std::string txtName;
    std::string txtCountry;
    std::string txtAdjectiv;
    std::string txtLaps;
    std::string txtLength;
    std::string txtTire;
    std::string txtQTime;
    std::string txtQDriver;
    std::string txtQTeam;
    std::string txtQDate;
    std::string txtRTime;
    std::string txtRDriver;
    std::string txtRTeam;
    std::string txtRDate;
    std::string txtBPic;
    std::string txtSPic;
};

// The aids grid: five difficulty rows (Rookie, Amateur, Semi-Pro, Pro, Ace)
// of seven aids; index = row * 7 + aid.
using AidsGrid = std::array<bool, 35>;

// The global settings and player car panel, with the controls' initial values.
struct SettingsPanel {
    int Slider1 = 1994;     // "Year", 1900..2099
    int hscQRace = 5;       // "Quick", 1..100
    int hscCWeight = 1313;  // "CWeight", 401..4000
    bool chk0as1 = false;   // "0as1"
    bool chkSave = false;   // "SaveLap"
    int hscPRPower = 780;   // "RPower", 0..1579
    int hscPQPower = 790;   // "QPower", 0..1579
    int hscPGrip = 198;     // "Grip", 0..1000
    int hscWeight = 1313;   // "Weight", 401..4000
    int hscPitSpeed = 50;   // "Speed", 1..201
    bool chkNoLimit = false;  // "NoSpeed"
    bool chkUPower = false;   // "UseTeam"
    AidsGrid aids{};          // "Aids"
};

}  // namespace lapforge
