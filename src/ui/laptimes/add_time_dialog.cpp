// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/laptimes/add_time_dialog.h"

#include "ui/field_filters.h"
#include "ui/qt_text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lapforge::ui {

AddTimeDialog::AddTimeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAddTime"));
    setWindowTitle(tr("Add New Time"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* frame = new QGroupBox(tr("Lap Time Data"), this);
    frame->setObjectName(QStringLiteral("fraTime"));
    auto edit = [&](const char* name, int maxLength) {
        auto* e = new QLineEdit(frame);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        selectAllOnFocus(e);
        return e;
    };
    cboType_ = new QComboBox(frame);
    cboType_->setObjectName(QStringLiteral("cboType"));
    cboType_->addItems({QString::fromLatin1(kQualType), QString::fromLatin1(kRaceType)});
    cboType_->setCurrentIndex(0);
    txtTrack_ = edit("txtTrack", 30);
    txtTime_ = edit("txtTime", 8);
    txtDriver_ = edit("txtDriver", 23);
    txtTeam_ = edit("txtTeam", 12);
    txtDate_ = edit("txtDate", 10);
    makeDigitsOnly(txtTime_);
    makeDigitsOnly(txtDate_);
    addEntryMask(txtTime_, EntryMask::Time);
    addEntryMask(txtDate_, EntryMask::Date);

    auto* grid = new QGridLayout(frame);
    int row = 0;
    auto addRow = [&](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, frame);
        label->setBuddy(field);
        field->setAccessibleName(withoutAccessKey(caption));
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };
    addRow(tr("Qual/Race Lap"), cboType_);
    addRow(tr("Track Name"), txtTrack_);
    addRow(tr("Time"), txtTime_);
    addRow(tr("Driver"), txtDriver_);
    addRow(tr("Team"), txtTeam_);
    addRow(tr("Date (e.g 1999-06-19)"), txtDate_);
    txtTrack_->setMinimumWidth(txtTrack_->fontMetrics().horizontalAdvance(QString(30, u'M')) / 2);

    auto* save = new QPushButton(tr("&Save"), this);
    save->setObjectName(QStringLiteral("cmdSave"));
    save->setDefault(true);
    save->setAutoDefault(true);
    auto* close = new QPushButton(tr("&Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &AddTimeDialog::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    // What keeps Save from saving, said in the dialog itself.
    lblProblem_ = new QLabel(this);
    lblProblem_->setObjectName(QStringLiteral("lblProblem"));
    lblProblem_->setWordWrap(true);
    lblProblem_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblProblem_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(lblProblem_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    txtTrack_->setFocus();
}

QString AddTimeDialog::problem() const { return lblProblem_->isVisible() ? lblProblem_->text() : QString(); }

void AddTimeDialog::save() {
    const LapTimeRecord record = read();
    const auto problem = lapTimeRecordProblem(record);
    if (!problem) {
        lblProblem_->hide();
        accept();
        return;
    }
    lblProblem_->setText(fromCp1252(*problem));
    lblProblem_->show();
    QLineEdit* field = nullptr;
    if (lapTimeProblem(record.time)) {
        field = txtTime_;
    } else if (lapDateProblem(record.date)) {
        field = txtDate_;
    } else if (record.driver.find(';') != std::string::npos) {
        field = txtDriver_;
    } else if (record.team.find(';') != std::string::npos) {
        field = txtTeam_;
    }
    if (field) field->setFocus(Qt::OtherFocusReason);
}

LapTimeRecord AddTimeDialog::read() const {
    LapTimeRecord record;
    record.time = toCp1252(txtTime_->text());
    record.date = toCp1252(txtDate_->text());
    record.type = toCp1252(cboType_->currentText());
    record.driver = toCp1252(txtDriver_->text());
    record.team = toCp1252(txtTeam_->text());
    record.track = toCp1252(txtTrack_->text());
    return record;
}

}  // namespace lapforge::ui
