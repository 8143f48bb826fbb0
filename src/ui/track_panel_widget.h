// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "season/season_model.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTabWidget;

namespace lapforge::ui {
class TrackMapWidget;
}

namespace lapforge::ui {

// The track panel: the "Track Data" page (this widget) and the "Menu Pics"
// page (menuPicsPage()), which together show the 17 fields of the current
// slot.  read() and write() convert them to and from the core's SlotData.
class TrackPanelWidget : public QWidget {
    Q_OBJECT

public:
    explicit TrackPanelWidget(QWidget* parent = nullptr);

    SlotData read() const;
    void write(const SlotData& panel);

    QWidget* menuPicsPage() const { return menuPics_; }
    QTabWidget* pictureTabs() const { return tabPic_; }

    // An empty slot disables the editable controls.
    void setSlotControlsEnabled(bool enabled);
    // Whether the page is the one shown (the laps clamp works only then).
    void setShown(bool shown) { shown_ = shown; }

signals:
    void nameEdited(const QString& name);
    void storeRecord(bool qualifying);
    // The "&Jam Check" button with the slot's track path (txtPath).
    void jamCheckClicked(const QString& trackPath);

private:
    void lapsChanged(const QString& text);
    void spinnerChanged(int value);
    void lapsLeft();

    QLineEdit* txtPath_;
    QLineEdit* txtName_;
    QLineEdit* txtCountry_;
    QLineEdit* txtAdjectiv_;
    QLineEdit* txtLaps_;
    QScrollBar* vscLaps_;
    QLineEdit* txtLength_;
    QLineEdit* txtTire_;
    QLineEdit* txtQTime_;
    QLineEdit* txtQDate_;
    QLineEdit* txtQDriver_;
    QLineEdit* txtQTeam_;
    QLineEdit* txtRTime_;
    QLineEdit* txtRDate_;
    QLineEdit* txtRDriver_;
    QLineEdit* txtRTeam_;
    QPushButton* cmdSaveQual_;
    QPushButton* cmdSaveRace_;
    QPushButton* cmdJamCheck_;
    TrackMapWidget* trackMap_;

    QWidget* menuPics_;
    QTabWidget* tabPic_;
    QLabel* imgBPic_;
    QLabel* imgSPic_;
    QLineEdit* txtBPic_;
    QLineEdit* txtSPic_;

    bool lapsLinkActive_ = false;
    bool shown_ = false;
};

}  // namespace lapforge::ui
