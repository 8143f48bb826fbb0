// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings_panel_widget.h"

#include "platform/prompter.h"
#include "program/unit_labels.h"
#include "ui/aid_icons.h"
#include "ui/qt_text.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace lapforge::ui {
namespace {

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

SettingsPanelWidget::SettingsPanelWidget(Prompter& prompter, QWidget* parent) : QWidget(parent), prompter_(prompter) {
    setObjectName(QStringLiteral("PerformanceEditTab"));

    auto makeBar = [&](SettingControl control, QWidget* frame, const QString& caption, const char* captionName,
                       const char* valueName) {
        const SettingRange& r = settingRange(control);
        QAbstractSlider* bar = control == SettingControl::Year
                                   ? static_cast<QAbstractSlider*>(new QSlider(Qt::Horizontal, frame))
                                   : new QScrollBar(Qt::Horizontal, frame);
        bar->setObjectName(QString::fromLatin1(r.name));
        bar->setRange(r.minimum, r.maximum);
        bar->setSingleStep(1);
        bar->setPageStep(r.largeStep);
        bar->setFocusPolicy(Qt::StrongFocus);
        // A scroll bar steps its keys the other way round by default: Right
        // and Up raise the value here, as on the Year slider.
        bar->setInvertedControls(false);
        bar->setMinimumWidth(160);
        bar->setAccessibleName(withoutAccessKey(caption));
        auto* label = new QLabel(caption, frame);
        label->setObjectName(QString::fromLatin1(captionName));
        label->setBuddy(bar);
        sliders_[control] = bar;
        captionLabels_[control] = label;
        if (valueName) {
            auto* value = new QLabel(frame);
            value->setObjectName(QString::fromLatin1(valueName));
            value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("4000lb (1816kg)")) + 4);
            valueLabels_[control] = value;
        }
        connect(bar, &QAbstractSlider::valueChanged, this, &SettingsPanelWidget::updateLabels);
        return bar;
    };

    // Player Car
    auto* player = new QGroupBox(tr("Player Car"), this);
    player->setObjectName(QStringLiteral("fraPlayer"));
    auto* pg = new QGridLayout(player);
    int row = 0;
    auto addBar = [&](QGridLayout* grid, SettingControl control, QWidget* frame, const QString& caption,
                      const char* captionName, const char* valueName) {
        QAbstractSlider* bar = makeBar(control, frame, caption, captionName, valueName);
        grid->addWidget(captionLabels_[control], row, 0);
        if (valueName) grid->addWidget(valueLabels_[control], row, 1, Qt::AlignRight);
        ++row;
        grid->addWidget(bar, row++, 0, 1, 2);
    };
    addBar(pg, SettingControl::PRPower, player, tr("Power in Race"), "Label2(2)", "lblPRPower");
    addBar(pg, SettingControl::PQPower, player, tr("Power in Qual"), "Label10", "lblPQPower");
    chkUPower_ = new QCheckBox(tr("Use Selected Team Power"), player);
    chkUPower_->setObjectName(QStringLiteral("chkUPower"));
    pg->addWidget(chkUPower_, row++, 0, 1, 2);
    addBar(pg, SettingControl::Weight, player, tr("Car Weight"), "lblWeight", "lblWeight2");
    addBar(pg, SettingControl::PGrip, player, tr("Grip"), "lblGrip2", "lblGrip");
    addBar(pg, SettingControl::PitSpeed, player, tr("Pit Speed Limit"), "lblPit", "lblPitSpeed");
    chkNoLimit_ = new QCheckBox(tr("No Speed Limit"), player);
    chkNoLimit_->setObjectName(QStringLiteral("chkNoLimit"));
    pg->addWidget(chkNoLimit_, row++, 0, 1, 2);
    pg->addWidget(separator(player), row++, 0, 1, 2);
    auto* cmdExport = new QPushButton(tr("&Export"), player);
    cmdExport->setObjectName(QStringLiteral("cmdExportSettings"));
    cmdExport->setToolTip(tr("Write these settings into GP2 now"));
    auto* cmdImport = new QPushButton(tr("&Import"), player);
    cmdImport->setObjectName(QStringLiteral("cmdImportSettings"));
    cmdImport->setToolTip(tr("Read the settings installed in GP2"));
    auto* cmdDefault = new QPushButton(tr("GP2 Default"), player);
    cmdDefault->setObjectName(QStringLiteral("cmdDefaultSettings"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdExport);
    buttons->addWidget(cmdImport);
    buttons->addWidget(cmdDefault);
    pg->addLayout(buttons, row++, 0, 1, 2);
    pg->setRowStretch(row, 1);

    // Global Settings
    auto* global = new QGroupBox(tr("Global Settings"), this);
    global->setObjectName(QStringLiteral("fraGlobal"));
    auto* gg = new QGridLayout(global);
    row = 0;
    // The computer cars' weight: named apart from the player's car weight,
    // so that a screen reader tells the two bars apart.
    addBar(gg, SettingControl::CWeight, global, tr("Computer Car Weight"), "Label14(0)", "lblCWeight");
    addBar(gg, SettingControl::QRace, global, tr("Quick Race Length"), "Label13(0)", "lblQuick");
    makeBar(SettingControl::Year, global, tr("Year for this Season:"), "Label12(0)", nullptr);
    lblYear_ = new QPushButton(global);
    lblYear_->setObjectName(QStringLiteral("lblYear"));
    lblYear_->setFlat(true);
    lblYear_->setToolTip(tr("Click to type the year"));
    lblYear_->setAccessibleName(tr("Year, click to type it"));
    gg->addWidget(captionLabels_[SettingControl::Year], row, 0);
    gg->addWidget(lblYear_, row++, 1, Qt::AlignRight);
    gg->addWidget(sliders_[SettingControl::Year], row++, 0, 1, 2);
    chk0as1_ = new QCheckBox(tr("Show car 1 as 0"), global);
    chk0as1_->setObjectName(QStringLiteral("chk0as1"));
    chkSave_ = new QCheckBox(tr("Always save track record"), global);
    chkSave_->setObjectName(QStringLiteral("chkSave"));
    gg->addWidget(chk0as1_, row++, 0, 1, 2);
    gg->addWidget(chkSave_, row++, 0, 1, 2);
    gg->addWidget(separator(global), row++, 0, 1, 2);

    // The aids grid: a row of seven toggles per level, the level's name at its right.
    auto* aidsGrid = new QGridLayout;
    aidsGrid->setHorizontalSpacing(2);
    aidsGrid->setVerticalSpacing(2);
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < kAidsPerLevel; ++c) {
            auto* toggle = new QToolButton(global);
            toggle->setObjectName(QString::fromStdString(aidControlName(r, c)));
            toggle->setAccessibleName(QString::fromStdString(aidAccessibleName(r, c)));
            toggle->setToolTip(QString::fromStdString(aidAccessibleName(r, c)));
            toggle->setCheckable(true);
            toggle->setAutoRaise(true);
            toggle->setIcon(aidIcon(c));
            toggle->setIconSize(QSize(26, 24));
            toggle->setFocusPolicy(Qt::StrongFocus);
            aids_[static_cast<std::size_t>(r * kAidsPerLevel + c)] = toggle;
            aidsGrid->addWidget(toggle, r, c);
        }
        auto* level = new QLabel(QString::fromLatin1(kAidLevels[static_cast<std::size_t>(r)]), global);
        aidsGrid->addWidget(level, r, kAidsPerLevel);
    }
    aidsGrid->setColumnStretch(kAidsPerLevel, 1);
    gg->addLayout(aidsGrid, row++, 0, 1, 2);
    gg->setRowStretch(row, 1);

    // The page scrolls where the window is too small for it, so no label
    // or bar is squeezed below the size it needs.  On a wide screen the
    // frames keep a width that holds their contents, so each value stays by
    // its label; the room left stays to the right.
    const int frameWidth = fontMetrics().averageCharWidth() * 70;
    for (QGroupBox* frame : {player, global})
        frame->setMaximumWidth(std::max(frameWidth, frame->minimumSizeHint().width()));
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("performanceContent"));
    auto* layout = new QHBoxLayout(content);
    layout->addWidget(player, 1);
    layout->addWidget(global, 1);
    layout->addStretch(0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrPerformance"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    connect(chkNoLimit_, &QCheckBox::toggled, this, &SettingsPanelWidget::updateEnabling);
    connect(chkUPower_, &QCheckBox::toggled, this, &SettingsPanelWidget::updateEnabling);
    connect(lblYear_, &QPushButton::clicked, this, &SettingsPanelWidget::askYear);
    connect(cmdDefault, &QPushButton::clicked, this, [this] { write(GP2DefaultSettings()); });
    connect(cmdExport, &QPushButton::clicked, this, &SettingsPanelWidget::quickExportClicked);
    connect(cmdImport, &QPushButton::clicked, this, &SettingsPanelWidget::quickImportClicked);

    write(GlobalSettings{});
}

GlobalSettings SettingsPanelWidget::read() const {
    GlobalSettings p;
    for (const auto& [control, bar] : sliders_) settingValue(p, control) = bar->value();
    p.useTeamPower = chkUPower_->isChecked();
    p.noSpeedLimit = chkNoLimit_->isChecked();
    p.showCar1As0 = chk0as1_->isChecked();
    p.saveLapTimes = chkSave_->isChecked();
    for (std::size_t i = 0; i < aids_.size(); ++i) p.aids[i] = aids_[i]->isChecked();
    return p;
}

void SettingsPanelWidget::write(const GlobalSettings& panel) {
    GlobalSettings p = panel;
    for (const auto& [control, bar] : sliders_) bar->setValue(settingValue(p, control));
    chkUPower_->setChecked(p.useTeamPower);
    chkNoLimit_->setChecked(p.noSpeedLimit);
    chk0as1_->setChecked(p.showCar1As0);
    chkSave_->setChecked(p.saveLapTimes);
    for (std::size_t i = 0; i < aids_.size(); ++i) aids_[i]->setChecked(p.aids[i]);
    updateLabels();
    updateEnabling();
}

void SettingsPanelWidget::updateLabels() {
    auto value = [&](SettingControl c) { return sliders_.at(c)->value(); };
    auto set = [&](SettingControl c, const std::string& text) {
        valueLabels_.at(c)->setText(QString::fromStdString(text));
    };
    set(SettingControl::PRPower, std::to_string(value(SettingControl::PRPower)));
    set(SettingControl::PQPower, std::to_string(value(SettingControl::PQPower)));
    set(SettingControl::Weight, weightLabel(value(SettingControl::Weight)));
    set(SettingControl::PGrip, std::to_string(value(SettingControl::PGrip)));
    set(SettingControl::PitSpeed, speedLabel(value(SettingControl::PitSpeed)));
    set(SettingControl::CWeight, weightLabel(value(SettingControl::CWeight)));
    set(SettingControl::QRace, quickRaceLabel(value(SettingControl::QRace)));
    lblYear_->setText(QString::fromStdString(yearLabel(value(SettingControl::Year))));
}

void SettingsPanelWidget::updateEnabling() {
    const GlobalSettings p = read();
    const bool pit = pitSpeedEnabled(p);
    for (QWidget* w : std::initializer_list<QWidget*>{sliders_.at(SettingControl::PitSpeed),
                                                      captionLabels_.at(SettingControl::PitSpeed),
                                                      valueLabels_.at(SettingControl::PitSpeed)})
        w->setEnabled(pit);
    const bool power = playerPowerEnabled(p);
    for (SettingControl c : {SettingControl::PRPower, SettingControl::PQPower})
        for (QWidget* w : std::initializer_list<QWidget*>{sliders_.at(c), captionLabels_.at(c), valueLabels_.at(c)})
            w->setEnabled(power);
}

void SettingsPanelWidget::askYear() {
    auto answer = prompter_.inputBox(kYearPrompt, kYearTitle, yearLabel(sliders_.at(SettingControl::Year)->value()));
    if (!answer) return;
    if (auto year = yearFromAnswer(*answer)) sliders_.at(SettingControl::Year)->setValue(*year);
}

}  // namespace lapforge::ui
