// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <filesystem>

namespace lapforge {
struct AppContext;
struct SeasonDocument;
}  // namespace lapforge

namespace lapforge::ui {

// Tools > Random Season: sixteen tracks drawn from the folder the file
// browser shows (until it says, the default track path) onto the slots,
// after the question.
class RandomSeasonCommand : public QObject {
    Q_OBJECT

public:
    RandomSeasonCommand(AppContext& ctx, SeasonDocument& doc, QObject* parent);

    // The folder the file browser shows.
    void setFolder(const std::filesystem::path& folder) { folder_ = folder; }

    // Draws the season; the window stores its panels first.
    void draw();

signals:
    // A sentence for the status bar: the files left out of the draw.
    void statusMessage(const QString& text);
    // Slots were drawn (also those before an error): the window shows the season again.
    void seasonDrawn();

private:
    AppContext& ctx_;
    SeasonDocument& doc_;
    std::filesystem::path folder_;
};

}  // namespace lapforge::ui
