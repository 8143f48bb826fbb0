// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The season pack a drag from a file manager carries: exactly one local file
// whose name ends in ".lfpack".

#include "ui/packs/season_packs.h"
#include "ui/qt_text.h"

#include <QList>
#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <optional>

namespace lapforge::ui {

inline std::optional<std::filesystem::path> draggedPack(const QMimeData* data) {
    if (!data || !data->hasUrls()) return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return std::nullopt;
    const QString file = urls.first().toLocalFile();
    if (!SeasonPacks::isPackName(file)) return std::nullopt;
    return toPath(file);
}

}  // namespace lapforge::ui
