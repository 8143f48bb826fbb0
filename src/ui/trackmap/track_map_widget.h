// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trackfile/track_map.h"

#include <QImage>
#include <QWidget>

#include <filesystem>
#include <optional>

namespace lapforge::ui {

// The map of a track file's circuit: its outline drawn into a cached image
// that is rebuilt only when the outline or the widget's size changes, or
// "No map for this file" when the file gives no closed outline.
class TrackMapWidget : public QWidget {
    Q_OBJECT

public:
    explicit TrackMapWidget(QWidget* parent = nullptr);

    // Reads the track file's outline; an empty path or a file without a
    // closed outline shows no map.
    void setTrackFile(const std::filesystem::path& path);
    void setOutline(std::optional<TrackOutline> outline);

    bool hasMap() const { return outline_.has_value(); }
    const std::optional<TrackOutline>& outline() const { return outline_; }
    // How often the picture was drawn anew (for tests of the cache).
    int imageBuilds() const { return builds_; }

    QSize sizeHint() const override { return {240, 240}; }
    QSize minimumSizeHint() const override { return {120, 120}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    std::optional<TrackOutline> outline_;
    QImage cache_;
    bool dirty_ = true;
    int builds_ = 0;
};

// "No map for this file"
inline constexpr const char* kNoMapText = "No map for this file";

}  // namespace lapforge::ui
