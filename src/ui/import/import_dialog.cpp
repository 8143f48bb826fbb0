// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/import/import_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace lapforge::ui {
namespace {

struct KindRow {
    const char* name;
    const char* caption;
    bool ImportOptions::*member;
};
const KindRow kKindRows[] = {
    {"chkTrackName", "Track Name", &ImportOptions::trackNames},
    {"chkLap", "Lap Data", &ImportOptions::lapData},
    {"chkTrackLength", "Track Length", &ImportOptions::trackLength},
    {"chkWare", "Tyre Wear", &ImportOptions::tyreWear},
    {"chkPoint", "Point Data", &ImportOptions::points},
    {"chkTime", "Lap Times", &ImportOptions::lapTimes},
    {"chkSettings", "GP2 Settings", &ImportOptions::gp2Settings},
};

}  // namespace

ImportDialog::ImportDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(tr("Import From GP2"));
    setWindowModality(Qt::WindowModal);

    const ImportOptions initial;
    auto* frame = new QGroupBox(tr("Select Data to Import"));
    frame->setObjectName(QStringLiteral("fraImport"));
    auto* boxes = new QVBoxLayout(frame);
    auto makeBox = [](const QString& name, const QString& caption, bool ticked) {
        auto* b = new QCheckBox(caption);
        b->setObjectName(name);
        b->setAccessibleName(caption);
        b->setChecked(ticked);
        return b;
    };
    for (const KindRow& row : kKindRows) {
        QCheckBox* b = makeBox(QString::fromLatin1(row.name), tr(row.caption), initial.*row.member);
        boxes->addWidget(b);
        kinds_.push_back({b, row.member});
        if (row.member == &ImportOptions::lapTimes) chkTime_ = b;
    }
    chkAll_ = makeBox(QStringLiteral("chkAll"), tr("Select/Deselect All"), false);
    boxes->addWidget(chkAll_);

    auto* cmdImport = cmdImport_ = new QPushButton(tr("Import"));
    cmdImport->setObjectName(QStringLiteral("cmdImport"));
    cmdImport->setDefault(true);
    auto* cmdCancel = new QPushButton(tr("Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {cmdImport, cmdCancel}) b->setAccessibleName(b->text());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdImport);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    for (const KindBox& k : kinds_) connect(k.box, &QCheckBox::clicked, this, &ImportDialog::otherClicked);
    connect(chkAll_, &QCheckBox::clicked, this, &ImportDialog::allClicked);
    connect(cmdImport, &QPushButton::clicked, this, &ImportDialog::importClicked);
    connect(cmdCancel, &QPushButton::clicked, this, &ImportDialog::reject);
    updateImportEnabled();
}

void ImportDialog::updateImportEnabled() {
    bool any = false;
    for (const KindBox& k : kinds_) any = any || (k.box->isChecked() && k.box->isEnabled());
    cmdImport_->setEnabled(any);
}

std::vector<QCheckBox*> ImportDialog::allBoxes() const {
    std::vector<QCheckBox*> boxes;
    for (const KindBox& k : kinds_) boxes.push_back(k.box);
    boxes.push_back(chkAll_);
    return boxes;
}

void ImportDialog::activate(const ImportDialogState& state) {
    selectAll_.activate();
    chkTime_->setEnabled(state.timeEnabled);
    updateImportEnabled();
}

ImportOptions ImportDialog::options() const {
    ImportOptions o = ImportOptions::none();
    for (const KindBox& k : kinds_) o.*k.member = k.box->isChecked();
    return o;
}

void ImportDialog::allClicked() {
    const bool tick = selectAll_.clickAll();
    for (QCheckBox* b : allBoxes()) b->setChecked(tick);
    updateImportEnabled();
}

void ImportDialog::otherClicked() {
    std::vector<bool> ticks;
    for (const KindBox& k : kinds_) ticks.push_back(k.box->isChecked());
    chkAll_->setChecked(SelectAll::allTicked(ticks));
    updateImportEnabled();
}

}  // namespace lapforge::ui
