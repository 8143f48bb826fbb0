// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_text.h"

#include "platform/cp1252.h"

#include <QFile>

namespace lapforge::ui {

QString fromCp1252(const std::string& text) { return QString::fromStdString(cp1252ToUtf8(text)); }

std::string toCp1252(const QString& text) { return utf8ToCp1252(text.toStdString()); }

QString fromNativePath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

QString fromPath(const std::filesystem::path& path) { return fromNativePath(path.native()); }

std::string toNativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

std::filesystem::path toPath(const QString& path) { return std::filesystem::path(toNativePath(path)); }

QString withoutAccessKey(const QString& caption) {
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
        text += caption[i];
    }
    return text;
}

}  // namespace lapforge::ui
