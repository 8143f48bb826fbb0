// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/export_dialog.h"

#include "gp2/export_slot_note.h"
#include "ui/qt_text.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lapforge::ui {
namespace {

// The boxes of the kinds of data, all in the frame "Track Data", in the
// order they are shown: first what goes into each ticked slot, then what is
// written once.  A new kind is one more row here (and its member in
// ExportOptions).
struct KindRow {
    const char* name;
    const char* caption;
    bool ExportOptions::*member;
    bool replacesGp2Own;  // red bold: overwrites GP2's own circuit files or names
    bool ExportDialogState::*enabledBy;
};
const KindRow kKindRows[] = {
    {"chkTheTrack", "Track", &ExportOptions::trackFiles, true, nullptr},
    {"chkTrackName", "Track Name/Country", &ExportOptions::trackNames, true, nullptr},
    {"chkLap", "Lap Data", &ExportOptions::lapData, false, nullptr},
    {"chkTrackLength", "Track Length", &ExportOptions::trackLength, false, nullptr},
    {"chkWare", "Tyre Wear", &ExportOptions::tyreWear, false, nullptr},
    {"chkTimes", "Lap Times", &ExportOptions::lapTimes, false, &ExportDialogState::timesEnabled},
    {"chkPicture", "Menu Pictures", &ExportOptions::menuPictures, false, nullptr},
    {"chkPoint", "Points", &ExportOptions::points, false, nullptr},
    {"chkSettings", "GP2 Settings", &ExportOptions::gp2Settings, false, &ExportDialogState::settingsEnabled},
    {"chkDosPath", "GP2Edit File", &ExportOptions::gp2EditFile, false, &ExportDialogState::dosPathEnabled},
};

// What the red bold boxes mean, under the frame and as their tips.
constexpr const char* kRedNote =
    "Red: replaces GP2's own circuit files and track names (Restore GP2 Files puts them back).";

// What lblNote says while there is no f1gstate.sav.
constexpr const char* kNoGameStateNote =
    "There is no f1gstate.sav in the GP2 folder: Lap Times and GP2 Settings cannot be exported. "
    "Start GP2 once to make it.";

QCheckBox* box(const QString& name, const QString& caption, bool ticked) {
    auto* b = new QCheckBox(caption);
    b->setObjectName(name);
    b->setAccessibleName(caption);
    b->setChecked(ticked);
    return b;
}

}  // namespace

ExportDialog::ExportDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(tr("Export To GP2"));
    setWindowModality(Qt::WindowModal);

    const ExportOptions initial;
    auto* slotFrame = new QGroupBox(tr("Tracks"));
    slotFrame->setObjectName(QStringLiteral("fraTracks"));
    auto* slotGrid = new QGridLayout(slotFrame);
    for (int i = 0; i < 16; ++i) {
        QCheckBox* b = box(QStringLiteral("chkTrack(%1)").arg(i), tr("Track %1").arg(i + 1),
                           initial.tracks[static_cast<std::size_t>(i)]);
        chkTrack_[static_cast<std::size_t>(i)] = b;
        slotGrid->addWidget(b, i % 8, i / 8);
    }

    auto* trackData = new QGroupBox(tr("Track Data"));
    trackData->setObjectName(QStringLiteral("fraTrackData"));
    auto* trackDataLayout = new QVBoxLayout(trackData);
    auto* otherLayout = new QVBoxLayout;
    for (const KindRow& row : kKindRows) {
        QCheckBox* b = box(QString::fromLatin1(row.name), tr(row.caption), initial.*row.member);
        if (row.replacesGp2Own) {
            b->setToolTip(tr(kRedNote));
            QFont f = b->font();
            f.setBold(true);
            b->setFont(f);
            QPalette p = b->palette();
            p.setColor(QPalette::WindowText, Qt::red);
            p.setColor(QPalette::ButtonText, Qt::red);
            b->setPalette(p);
        }
        trackDataLayout->addWidget(b);
        kinds_.push_back({b, row.member, row.enabledBy});
    }
    // The tracks as a GP2Lap track set instead of copies over GP2's circuit
    // files.  Not part of Select/Deselect All: it changes how "Track" is
    // written, not what is written.
    auto* gp2Lap = new QGroupBox(tr("GP2Lap"));
    gp2Lap->setObjectName(QStringLiteral("fraGP2Lap"));
    auto* gp2LapLayout = new QVBoxLayout(gp2Lap);
    chkGP2Lap_ = box(QStringLiteral("chkGP2Lap"), tr("Track set for GP2Lap (no circuit file overwritten)"),
                     initial.gp2LapTrackSet);
    chkCatchTrackInfos_ = box(QStringLiteral("chkCatchTrackInfos"), tr("GP2Lap reads each track's GP2INFO"),
                              initial.catchTrackInfos);
    chkCatchTrackInfos_->setEnabled(initial.gp2LapTrackSet);
    connect(chkGP2Lap_, &QCheckBox::toggled, chkCatchTrackInfos_, &QCheckBox::setEnabled);
    // The tick lasts from one export to the next: the title says it is on.
    connect(chkGP2Lap_, &QCheckBox::toggled, this, &ExportDialog::updateTitle);
    gp2LapLayout->addWidget(chkGP2Lap_);
    gp2LapLayout->addWidget(chkCatchTrackInfos_);
    otherLayout->addWidget(gp2Lap);
    otherLayout->addStretch();

    chkAll_ = box(QStringLiteral("chkAll"), tr("Select/Deselect All"), false);
    auto* lblRedNote = new QLabel(tr(kRedNote), trackData);
    lblRedNote->setObjectName(QStringLiteral("lblRedNote"));
    lblRedNote->setWordWrap(true);
    trackDataLayout->addWidget(lblRedNote);
    lblNote_ = new QLabel(tr(kNoGameStateNote));
    lblNote_->setObjectName(QStringLiteral("lblNote"));
    lblNote_->setWordWrap(true);
    lblNote_->hide();
    lblSlots_ = new QLabel;
    lblSlots_->setObjectName(QStringLiteral("lblSlots"));
    lblSlots_->setWordWrap(true);
    lblSlots_->hide();

    cmdExport_ = new QPushButton(tr("&Export"));
    cmdExport_->setObjectName(QStringLiteral("cmdExport"));
    cmdExport_->setDefault(true);
    cmdCancel_ = new QPushButton(tr("&Cancel"));
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {cmdExport_, cmdCancel_}) b->setAccessibleName(b->text().remove(u'&'));

    auto* options = new QVBoxLayout;
    options->addWidget(trackData);
    options->addLayout(otherLayout);
    auto* top = new QHBoxLayout;
    top->addWidget(slotFrame);
    top->addLayout(options);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkAll_);
    buttons->addStretch();
    buttons->addWidget(cmdExport_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lblNote_);
    layout->addWidget(lblSlots_);
    layout->addLayout(buttons);

    for (QCheckBox* b : allBoxes()) {
        if (b != chkAll_) connect(b, &QCheckBox::clicked, this, &ExportDialog::otherClicked);
    }
    connect(chkAll_, &QCheckBox::clicked, this, &ExportDialog::allClicked);
    connect(cmdExport_, &QPushButton::clicked, this, &ExportDialog::exportClicked);
    connect(cmdCancel_, &QPushButton::clicked, this, &ExportDialog::reject);
}

void ExportDialog::updateTitle() {
    setWindowTitle(chkGP2Lap_->isChecked() ? tr("Export To GP2 - GP2Lap track set") : tr("Export To GP2"));
}

std::vector<QCheckBox*> ExportDialog::allBoxes() const {
    std::vector<QCheckBox*> boxes(chkTrack_.begin(), chkTrack_.end());
    for (const KindBox& k : kinds_) boxes.push_back(k.box);
    boxes.push_back(chkAll_);
    return boxes;
}

void ExportDialog::activate(const ExportDialogState& state) {
    selectAll_.activate();
    for (const KindBox& k : kinds_) k.box->setEnabled(!k.enabledBy || state.*k.enabledBy);
    lblNote_->setVisible(state.noteVisible);
}

void ExportDialog::setSlotTracks(const std::array<std::string, 16>& trackPaths) {
    trackPaths_ = trackPaths;
    updateSlotNote();
}

void ExportDialog::updateSlotNote() {
    std::array<bool, 16> ticked{};
    for (std::size_t i = 0; i < chkTrack_.size(); ++i) ticked[i] = chkTrack_[i]->isChecked();
    const std::string note = exportSlotNote(trackPaths_, ticked);
    lblSlots_->setText(fromCp1252(note));
    lblSlots_->setVisible(!note.empty());
}

ExportOptions ExportDialog::options() const {
    ExportOptions o;
    for (std::size_t i = 0; i < chkTrack_.size(); ++i) o.tracks[i] = chkTrack_[i]->isChecked();
    for (const KindBox& k : kinds_) o.*k.member = k.box->isChecked();
    o.gp2LapTrackSet = chkGP2Lap_->isChecked();
    o.catchTrackInfos = chkCatchTrackInfos_->isChecked();
    return o;
}

void ExportDialog::allClicked() {
    const bool tick = selectAll_.clickAll();
    for (QCheckBox* b : allBoxes()) b->setChecked(SelectAll::afterClickAll(tick, b->isEnabled(), b->isChecked()));
    updateSlotNote();
}

void ExportDialog::otherClicked() {
    std::vector<bool> ticks, enabled;
    for (QCheckBox* b : allBoxes()) {
        if (b == chkAll_) continue;
        ticks.push_back(b->isChecked());
        enabled.push_back(b->isEnabled());
    }
    chkAll_->setChecked(SelectAll::allTicked(ticks, enabled));
    updateSlotNote();
}

}  // namespace lapforge::ui
