// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/access_keys.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include <functional>
#include <vector>

namespace lapforge::ui {
namespace {

// Where the access key's "&" stands in the caption, -1 when there is none.
qsizetype accessKeyIndex(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

// A caption control: its text and how to change it.
struct Captioned {
    QString text;
    std::function<void(const QString&)> setText;
};

}  // namespace

QString accessKeyOf(const QString& caption) {
    const qsizetype i = accessKeyIndex(caption);
    return i < 0 ? QString() : caption.mid(i + 1, 1).toLower();
}

void resolveAccessKeyClashes(QWidget* page, const QString& reserved) {
    std::vector<Captioned> controls;
    for (QLabel* l : page->findChildren<QLabel*>())
        controls.push_back({l->text(), [l](const QString& t) { l->setText(t); }});
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
        controls.push_back({b->text(), [b](const QString& t) { b->setText(t); }});
    for (QGroupBox* g : page->findChildren<QGroupBox*>())
        controls.push_back({g->title(), [g](const QString& t) { g->setTitle(t); }});

    QString used = reserved.toLower();
    for (const Captioned& c : controls) used += accessKeyOf(c.text);
    for (Captioned& c : controls) {
        const QString key = accessKeyOf(c.text);
        if (key.isEmpty() || !reserved.contains(key, Qt::CaseInsensitive)) continue;
        QString plain = c.text;
        plain.remove(accessKeyIndex(plain), 1);
        QString moved = plain;
        for (qsizetype i = 0; i < plain.size(); ++i) {
            const QChar ch = plain[i].toLower();
            if (!ch.isLetterOrNumber() || used.contains(ch) || plain[i] == u'&') continue;
            moved = plain.left(i) + u'&' + plain.mid(i);
            used += ch;
            break;
        }
        c.setText(moved);
    }
}

}  // namespace lapforge::ui
