// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/track_panel_widget.h"

#include "season/laps_rules.h"
#include "ui/field_filters.h"
#include "ui/qt_text.h"
#include "ui/trackmap/track_map_widget.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lapforge::ui {
namespace {

QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength = 0) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0) edit->setMaxLength(maxLength);
    return edit;
}

// A label above or beside its box; the box takes the label's text as its
// accessible name through the buddy.
QLabel* buddyLabel(const QString& caption, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setBuddy(field);
    field->setAccessibleName(withoutAccessKey(caption));
    return label;
}

QLabel* pictureLabel(QWidget* parent, const char* name, const QString& accessibleName, QSize size) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(accessibleName);
    label->setMinimumSize(size);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFocusPolicy(Qt::StrongFocus);
    return label;
}

void showPicture(QLabel* label, const std::string& path) {
    QPixmap pixmap;
    if (!path.empty()) pixmap.load(fromNativePath(path));
    if (pixmap.isNull()) {
        label->setPixmap(QPixmap());
        label->setText(path.empty() ? QObject::tr("No picture") : QObject::tr("The picture cannot be shown"));
        return;
    }
    label->setText(QString());
    label->setPixmap(pixmap.scaled(label->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

TrackPanelWidget::TrackPanelWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TrackDataTab"));
    txtPath_ = lineEdit(this, "txtPath", 255);
    txtPath_->setEnabled(false);
    txtName_ = lineEdit(this, "txtName");
    txtCountry_ = lineEdit(this, "txtCountry");
    txtAdjectiv_ = lineEdit(this, "txtAdjectiv");
    txtLaps_ = lineEdit(this, "txtLaps", kLapsMaxLength);
    vscLaps_ = new QScrollBar(Qt::Vertical, this);
    vscLaps_->setObjectName(QStringLiteral("vscLaps"));
    vscLaps_->setRange(kLapsSpinnerMin, kLapsSpinnerMax);
    vscLaps_->setValue(kLapsMin);
    vscLaps_->setPageStep(1);
    vscLaps_->setInvertedAppearance(true);  // the up arrow increases
    vscLaps_->setAccessibleName(tr("Laps up and down"));
    vscLaps_->setFixedHeight(txtLaps_->sizeHint().height());
    txtLength_ = lineEdit(this, "txtLength", 4);
    txtTire_ = lineEdit(this, "txtTire", 5);

    auto* form = new QGridLayout;
    int row = 0;
    auto addRow = [&](const QString& caption, QWidget* field, QWidget* extra = nullptr) {
        form->addWidget(buddyLabel(caption, field, this), row, 0);
        if (extra) {
            auto* box = new QHBoxLayout;
            box->setSpacing(2);
            box->addWidget(field);
            box->addWidget(extra);
            box->addStretch();
            form->addLayout(box, row, 1);
        } else {
            form->addWidget(field, row, 1);
        }
        ++row;
    };
    addRow(tr("Track Path"), txtPath_);
    // Boxes as wide as what they hold, so labels stay by their values on a
    // wide screen; only the path takes the whole width.
    const int charWidth = txtName_->fontMetrics().averageCharWidth();
    for (QLineEdit* text : {txtName_, txtCountry_, txtAdjectiv_}) text->setMaximumWidth(charWidth * 34 + 12);
    addRow(tr("&Track Name:"), txtName_);
    addRow(tr("&Country:"), txtCountry_);
    addRow(tr("&Adjective:"), txtAdjectiv_);
    txtLaps_->setMaximumWidth(txtLaps_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    addRow(tr("&Laps (3-126)"), txtLaps_, vscLaps_);
    txtLength_->setMaximumWidth(txtLaps_->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    addRow(tr("Tra&ck Length (0-9999 m)"), txtLength_);
    txtTire_->setMaximumWidth(txtLaps_->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);
    addRow(tr("Tyre &Wear (14000-40000)"), txtTire_);
    form->setColumnStretch(1, 1);

    auto recordFrame = [&](const QString& title, const char* frameName, QLineEdit*& time, QLineEdit*& date,
                           QLineEdit*& driver, QLineEdit*& team, QPushButton*& save, const char* prefix,
                           const QString& dateCaption, const QString& saveName) {
        auto* frame = new QGroupBox(title, this);
        frame->setObjectName(QString::fromLatin1(frameName));
        const QString p = QString::fromLatin1(prefix);
        time = lineEdit(frame, qPrintable(QStringLiteral("txt%1Time").arg(p)), 8);
        date = lineEdit(frame, qPrintable(QStringLiteral("txt%1Date").arg(p)), 10);
        driver = lineEdit(frame, qPrintable(QStringLiteral("txt%1Driver").arg(p)), 23);
        team = lineEdit(frame, qPrintable(QStringLiteral("txt%1Team").arg(p)), 12);
        makeDigitsOnly(time);
        makeDigitsOnly(date);
        for (QLineEdit* edit : {time, date, driver, team})
            edit->setMaximumWidth(edit->fontMetrics().averageCharWidth() * (edit->maxLength() + 4) + 12);
        addEntryMask(time, EntryMask::Time);
        addEntryMask(date, EntryMask::Date);
        save = new QPushButton(frame);
        save->setObjectName(
            QStringLiteral("cmdSave%1").arg(p == QLatin1String("Q") ? QStringLiteral("Qual") : QStringLiteral("Race")));
        save->setIcon(
            QIcon::fromTheme(QStringLiteral("document-save"), style()->standardIcon(QStyle::SP_DialogSaveButton)));
        save->setToolTip(saveName);
        save->setAccessibleName(saveName);
        auto* grid = new QGridLayout(frame);
        grid->addWidget(buddyLabel(tr("Time (e.g. 1:24.145)"), time, frame), 0, 0);
        grid->addWidget(buddyLabel(dateCaption, date, frame), 0, 1);
        grid->addWidget(save, 0, 2, Qt::AlignRight);
        grid->addWidget(time, 1, 0);
        grid->addWidget(date, 1, 1, 1, 2);
        grid->addWidget(buddyLabel(tr("Driver"), driver, frame), 2, 0);
        grid->addWidget(buddyLabel(tr("Team"), team, frame), 2, 1);
        grid->addWidget(driver, 3, 0);
        grid->addWidget(team, 3, 1, 1, 2);
        grid->setColumnStretch(3, 1);
        return frame;
    };
    auto* qual = recordFrame(tr("Lap Time Data - Qual"), "fraQual", txtQTime_, txtQDate_, txtQDriver_, txtQTeam_,
                             cmdSaveQual_, "Q", tr("Date (e.g. 1999-06-19)"),
                             tr("Store the qualifying record in the lap-time database"));
    auto* race = recordFrame(tr("Lap Time Data - Race"), "fraRace", txtRTime_, txtRDate_, txtRDriver_, txtRTeam_,
                             cmdSaveRace_, "R", tr("Date (e.g. 1999-06-19)"),
                             tr("Store the race record in the lap-time database"));

    cmdJamCheck_ = new QPushButton(tr("&Jam Check"), this);
    cmdJamCheck_->setObjectName(QStringLiteral("cmdJamCheck"));
    cmdJamCheck_->setEnabled(false);

    // The page scrolls where the window is too small for it, so no box is
    // squeezed below the size its text needs.
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("trackDataContent"));
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrTrackData"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    layout->addLayout(form);
    layout->addWidget(qual);
    layout->addWidget(race);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdJamCheck_);
    layout->addLayout(buttons);
    trackMap_ = new TrackMapWidget(content);
    layout->addWidget(trackMap_, 1);
    scroll->setWidget(content);

    for (QLineEdit* digits : {txtLaps_, txtLength_, txtTire_}) makeDigitsOnly(digits);
    for (QLineEdit* edit : {txtName_, txtCountry_, txtAdjectiv_, txtLaps_, txtLength_, txtTire_, txtQTime_, txtQDate_,
                            txtQDriver_, txtQTeam_, txtRTime_, txtRDate_, txtRDriver_, txtRTeam_})
        selectAllOnFocus(edit);

    connect(cmdJamCheck_, &QPushButton::clicked, this, [this] { emit jamCheckClicked(txtPath_->text()); });
    connect(txtLaps_, &QLineEdit::textChanged, this, &TrackPanelWidget::lapsChanged);
    // A vertical scroll bar steps down with its up arrow and its Up key; the
    // laps spinner goes the other way: up raises the laps.
    connect(vscLaps_, &QAbstractSlider::actionTriggered, this, [this](int action) {
        switch (action) {
            case QAbstractSlider::SliderSingleStepSub:
            case QAbstractSlider::SliderPageStepSub: vscLaps_->setSliderPosition(vscLaps_->value() + 1); break;
            case QAbstractSlider::SliderSingleStepAdd:
            case QAbstractSlider::SliderPageStepAdd: vscLaps_->setSliderPosition(vscLaps_->value() - 1); break;
            default: break;
        }
    });
    connect(vscLaps_, &QScrollBar::valueChanged, this, &TrackPanelWidget::spinnerChanged);
    connect(txtLaps_, &QLineEdit::editingFinished, this, &TrackPanelWidget::lapsLeft);
    connect(txtName_, &QLineEdit::textEdited, this, &TrackPanelWidget::nameEdited);
    connect(cmdSaveQual_, &QPushButton::clicked, this, [this] { emit storeRecord(true); });
    connect(cmdSaveRace_, &QPushButton::clicked, this, [this] { emit storeRecord(false); });

    // The "Menu Pics" page: the two pictures of the slot on their own tabs.
    menuPics_ = new QWidget;
    menuPics_->setObjectName(QStringLiteral("MenuPicsTab"));
    tabPic_ = new QTabWidget(menuPics_);
    tabPic_->setObjectName(QStringLiteral("tabPic"));
    auto picturePage = [&](QLabel*& image, QLineEdit*& path, const char* imageName, const char* pathName,
                           const QString& what, QSize size) {
        auto* page = new QWidget;
        image = pictureLabel(page, imageName, what, size);
        path = lineEdit(page, pathName);
        path->setReadOnly(true);
        auto* v = new QVBoxLayout(page);
        v->addWidget(image, 1);
        v->addWidget(buddyLabel(tr("Picture file"), path, page));
        path->setAccessibleName(what + tr(" file"));
        v->addWidget(path);
        return page;
    };
    tabPic_->addTab(picturePage(imgBPic_, txtBPic_, "imgBPic", "txtBPic", tr("Big menu picture"), QSize(320, 240)),
                    tr("Big Menu Picture"));
    tabPic_->addTab(picturePage(imgSPic_, txtSPic_, "imgSPic", "txtSPic", tr("Small menu picture"), QSize(220, 165)),
                    tr("Small Menu Picture"));
    auto* picLayout = new QVBoxLayout(menuPics_);
    picLayout->addWidget(tabPic_);
}

SlotData TrackPanelWidget::read() const {
    SlotData p;
    p.trackFile = toNativePath(txtPath_->text());
    p.name = toCp1252(txtName_->text());
    p.country = toCp1252(txtCountry_->text());
    p.adjective = toCp1252(txtAdjectiv_->text());
    p.laps = toCp1252(txtLaps_->text());
    p.length = toCp1252(txtLength_->text());
    p.tyreWear = toCp1252(txtTire_->text());
    p.qualifyingTime = toCp1252(txtQTime_->text());
    p.qualifyingDriver = toCp1252(txtQDriver_->text());
    p.qualifyingTeam = toCp1252(txtQTeam_->text());
    p.qualifyingDate = toCp1252(txtQDate_->text());
    p.raceTime = toCp1252(txtRTime_->text());
    p.raceDriver = toCp1252(txtRDriver_->text());
    p.raceTeam = toCp1252(txtRTeam_->text());
    p.raceDate = toCp1252(txtRDate_->text());
    p.bigPicture = toNativePath(txtBPic_->text());
    p.smallPicture = toNativePath(txtSPic_->text());
    return p;
}

void TrackPanelWidget::write(const SlotData& p) {
    txtPath_->setText(fromNativePath(p.trackFile));
    txtName_->setText(fromCp1252(p.name));
    txtCountry_->setText(fromCp1252(p.country));
    txtAdjectiv_->setText(fromCp1252(p.adjective));
    txtLaps_->setText(fromCp1252(p.laps));
    txtLength_->setText(fromCp1252(p.length));
    txtTire_->setText(fromCp1252(p.tyreWear));
    txtQTime_->setText(fromCp1252(p.qualifyingTime));
    txtQDriver_->setText(fromCp1252(p.qualifyingDriver));
    txtQTeam_->setText(fromCp1252(p.qualifyingTeam));
    txtQDate_->setText(fromCp1252(p.qualifyingDate));
    txtRTime_->setText(fromCp1252(p.raceTime));
    txtRDriver_->setText(fromCp1252(p.raceDriver));
    txtRTeam_->setText(fromCp1252(p.raceTeam));
    txtRDate_->setText(fromCp1252(p.raceDate));
    txtBPic_->setText(fromNativePath(p.bigPicture));
    txtSPic_->setText(fromNativePath(p.smallPicture));
    showPicture(imgBPic_, p.bigPicture);
    showPicture(imgSPic_, p.smallPicture);
    trackMap_->setTrackFile(p.trackFile);
    if (p.trackFile.empty()) cmdJamCheck_->setEnabled(false);
}

void TrackPanelWidget::setSlotControlsEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             txtName_, txtCountry_, txtAdjectiv_, txtLaps_, txtLength_, txtTire_, txtQTime_, txtQDate_, txtQDriver_,
             txtQTeam_, txtRTime_, txtRDate_, txtRDriver_, txtRTeam_, cmdSaveQual_, cmdSaveRace_, vscLaps_})
        w->setEnabled(enabled);
    // The jam check needs a track file to read.
    cmdJamCheck_->setEnabled(enabled && !txtPath_->text().isEmpty());
}

void TrackPanelWidget::lapsChanged(const QString& text) {
    lapsLinkActive_ = false;
    const LapsBoxChange change = LapsBoxChanged(toCp1252(text));
    if (!change.spinner) return;
    vscLaps_->setValue(*change.spinner);
    lapsLinkActive_ = change.linkActive;
}

void TrackPanelWidget::spinnerChanged(int value) {
    const LapsSpinnerStep step = LapsSpinnerChanged(value, lapsLinkActive_);
    if (step.spinner != value) {
        vscLaps_->setValue(step.spinner);
        return;
    }
    if (step.box) txtLaps_->setText(QString::fromStdString(*step.box));
    if (step.focusBox && vscLaps_->hasFocus()) txtLaps_->setFocus();
}

void TrackPanelWidget::lapsLeft() {
    if (!shown_) return;
    const std::string text = toCp1252(txtLaps_->text());
    const std::string left = LapsBoxLeft(text);
    if (left != text) txtLaps_->setText(QString::fromStdString(left));
}

}  // namespace lapforge::ui
