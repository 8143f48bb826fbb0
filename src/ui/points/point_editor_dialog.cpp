// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/points/point_editor_dialog.h"

#include "ui/field_filters.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lapforge::ui {

PointEditorDialog::PointEditorDialog(const PointFields& fields, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPoint"));
    setWindowTitle(tr("Point Editor"));
    setWindowModality(Qt::WindowModal);

    auto* frame = new QGroupBox(tr("Point Editor (0-99)"));
    frame->setObjectName(QStringLiteral("fraPoint"));
    auto* grid = new QGridLayout(frame);
    // Three columns: positions 1-9, 10-18 and 19-26.
    for (int i = 0; i < 26; ++i) {
        auto* label = new QLabel(QString::fromLatin1(pointLabels()[static_cast<std::size_t>(i)]));
        label->setObjectName(QStringLiteral("lblPoint(%1)").arg(i));
        auto* box = new QLineEdit;
        box->setObjectName(QStringLiteral("txtPoint(%1)").arg(i));
        box->setAlignment(Qt::AlignRight);
        // Whatever is typed stays as typed: Save says what it refuses.
        box->setMaxLength(8);
        box->setAccessibleName(label->text());
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
        selectAllOnFocus(box);
        label->setBuddy(box);
        const int column = i / 9, row = i % 9;
        grid->addWidget(label, row, column * 2);
        grid->addWidget(box, row, column * 2 + 1);
        txtPoint_[static_cast<std::size_t>(i)] = box;
    }

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(QString(caption).remove(u'&'));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* cmdCart = button("cmdCart", tr("&Cart"));
    QPushButton* cmdF1 = button("cmdF1", tr("&Formula 1"));
    QPushButton* cmdSave = button("cmdSave", tr("&Save"));
    QPushButton* cmdClose = button("cmdClose", tr("&Close"));
    cmdSave->setDefault(true);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdCart, cmdF1, cmdSave, cmdClose}) buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdCart, &QPushButton::clicked, this, [this] { emit presetClicked(PointPreset::Cart); });
    connect(cmdF1, &QPushButton::clicked, this, [this] { emit presetClicked(PointPreset::Formula1); });
    connect(cmdSave, &QPushButton::clicked, this, &PointEditorDialog::saveClicked);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    write(fields);
}

PointFields PointEditorDialog::read() const {
    PointFields fields;
    for (std::size_t i = 0; i < txtPoint_.size(); ++i) fields.txtPoint[i] = txtPoint_[i]->text().toStdString();
    return fields;
}

void PointEditorDialog::write(const PointFields& fields) {
    for (std::size_t i = 0; i < txtPoint_.size(); ++i)
        txtPoint_[i]->setText(QString::fromStdString(fields.txtPoint[i]));
}

void PointEditorDialog::showBox(int box) {
    if (box < 0 || box >= static_cast<int>(txtPoint_.size())) return;
    QLineEdit* edit = txtPoint_[static_cast<std::size_t>(box)];
    edit->setFocus();
    edit->selectAll();
}

}  // namespace lapforge::ui
