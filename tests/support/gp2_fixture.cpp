// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/gp2_fixture.h"

#include "platform/files.h"

#include "support/temp_dir.h"

#include <fstream>
#include <stdexcept>

namespace lapforge::test {

Gp2Fixture makeGp2Fixture(const std::filesystem::path& folder, const SyntheticInstallOptions& options) {
    Gp2Fixture fixture;
    fixture.install = buildSyntheticInstall(folder, options);
    // The same bytes the files were written from (faster than reading 5 MB back).
    fixture.exeBytes = syntheticExeBytes(options);
    if (!fixture.install.gameState.empty()) fixture.gameStateBytes = syntheticGameStateBytes();
    return fixture;
}

Gp2Fixture makeGp2Fixture(const std::filesystem::path& folder, int release) {
    SyntheticInstallOptions options;
    options.release = release;
    return makeGp2Fixture(folder, options);
}

void breakChecksum(const std::filesystem::path& file) {
    std::string bytes = readAllBytes(file);
    bytes.back() = static_cast<char>(bytes.back() ^ 0x5A);
    writeFileAtomic(file, bytes);
}

void giveForeignChecksum(Gp2Fixture& fixture) {
    if (fixture.install.gameState.empty()) return;
    breakChecksum(fixture.install.gameState);
    fixture.gameStateBytes = readAllBytes(fixture.install.gameState);
}

std::string seasonWorkingCopyText() {
    std::string text = "#LF14\r\n";
    for (int n = 1; n <= 16; ++n)
        text += "[Track " + std::to_string(n) + "]\r\nTPath=\r\nName=Old\r\nLaps=10\r\nQDriver=Keep\r\n";
    text +=
        "[Misc]\r\nYear=2001\r\nQuick=9\r\nCWeight=1500\r\n0as1=1\r\nSaveLap=1\r\nAids=\r\n"
        "Point=0000000000000000000000000000000000000000000000000000\r\n";
    text +=
        "[Player]\r\nRPower=100\r\nQPower=100\r\nGrip=100\r\nSpeed=60\r\nNoSpeed=1\r\nWeight=1500\r\n"
        "UseTeam=1\r\n";
    return text;
}

std::string readAllBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(file)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

std::string describeDifferences(const std::string& before, const std::string& now, std::size_t limit) {
    if (before.size() != now.size())
        return "size " + std::to_string(before.size()) + " became " + std::to_string(now.size());
    std::string text;
    std::size_t count = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == now[i]) continue;
        if (count++ < limit)
            text += (text.empty() ? "" : ", ") + std::to_string(i) + ": " +
                    std::to_string(static_cast<unsigned char>(before[i])) + "->" +
                    std::to_string(static_cast<unsigned char>(now[i]));
    }
    if (count > limit) text += ", ... (" + std::to_string(count) + " bytes)";
    return text.empty() ? "no differences" : text;
}

}  // namespace lapforge::test
