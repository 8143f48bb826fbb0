// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trackfile/file_list.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <filesystem>
#include <optional>
#include <string>

namespace lapforge::ui {

// The drag data of an item of the File Manager's file list: the list's item
// kind (".dat", "big", "smal") and the file's path, one line each.

inline const QString kFileItemMimeType = QStringLiteral("application/x-lapforge-file-item");

inline const char* itemKindText(DropKind kind) {
    switch (kind) {
        case DropKind::Track: return ".dat";
        case DropKind::BigPicture: return "big";
        case DropKind::SmallPicture: return "smal";
        default: return "";
    }
}

inline QMimeData* fileItemMimeData(DropKind kind, const std::filesystem::path& path) {
    auto* data = new QMimeData;
    data->setData(kFileItemMimeType, QByteArray(itemKindText(kind)) + '\n' + QByteArray::fromStdString(path.string()));
    return data;
}

struct FileItemDrag {
    DropKind kind = DropKind::None;
    std::filesystem::path path;
};

inline std::optional<FileItemDrag> fileItemFrom(const QMimeData* data) {
    if (!data || !data->hasFormat(kFileItemMimeType)) return std::nullopt;
    const QByteArray bytes = data->data(kFileItemMimeType);
    const qsizetype line = bytes.indexOf('\n');
    if (line < 0) return std::nullopt;
    const std::string kind = bytes.left(line).toStdString();
    FileItemDrag drag;
    drag.kind = kind == ".dat"   ? DropKind::Track
                : kind == "big"  ? DropKind::BigPicture
                : kind == "smal" ? DropKind::SmallPicture
                                 : DropKind::None;
    drag.path = bytes.mid(line + 1).toStdString();
    return drag;
}

}  // namespace lapforge::ui
