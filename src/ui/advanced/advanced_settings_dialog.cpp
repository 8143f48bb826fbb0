// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/advanced/advanced_settings_dialog.h"

#include "platform/error.h"
#include "platform/prompter.h"
#include "trackfile/track_presenter.h"
#include "trackfile/track_save.h"
#include "ui/field_filters.h"
#include "ui/qt_text.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QVBoxLayout>

namespace lapforge::ui {
namespace {

constexpr const char* kBoxRole = "ccBox";  // the CCBox of a box with a range

// A box that takes digits only (typed, pasted or dropped), up to `limit`
// of them; `signedValue` also takes a leading minus.
QLineEdit* numberBox(QWidget* parent, const char* name, int limit, bool signedValue = false) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (signedValue) {
        const QRegularExpression pattern(QStringLiteral("-?[0-9]{0,%1}").arg(limit));
        edit->setValidator(new QRegularExpressionValidator(pattern, edit));
        edit->setMaxLength(limit + 1);
    } else {
        makeDigitsOnly(edit, limit);
    }
    selectAllOnFocus(edit);
    return edit;
}

QGroupBox* frame(const QString& caption, const char* name, QWidget* parent) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

void addRow(QFormLayout* form, const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption);
    label->setBuddy(field);
    field->setAccessibleName(QString(caption).remove(u'&').remove(u':'));
    form->addRow(label, field);
}

}  // namespace

AdvancedSettingsDialog::AdvancedSettingsDialog(AppContext& ctx, CCSetupDialog setup, QWidget* parent)
    : QDialog(parent), ctx_(ctx), setup_(std::move(setup)) {
    setObjectName(QStringLiteral("frmCCSetup"));
    setWindowTitle(fromNativePath(setup_.caption));

    txtFWing_ = numberBox(this, "txtFWing", 2);
    txtRWing_ = numberBox(this, "txtRWing", 2);
    for (std::size_t g = 0; g < 6; ++g) txtGear_[g] = numberBox(this, ("txt" + std::to_string(g + 1)).c_str(), 2);
    txtAcce_ = numberBox(this, "txtAcce", 3);
    txtGrip_ = numberBox(this, "txtGrip", 3);
    txtAir_ = numberBox(this, "txtAir", 3);
    txtBrack_ = numberBox(this, "txtBrack", 2, true);
    txtFuel_ = numberBox(this, "txtFuel", 5);
    cboTire_ = new QComboBox(this);
    cboTire_->setObjectName(QStringLiteral("cboTire"));
    for (const char* compound : kCCCompounds) cboTire_->addItem(QString::fromLatin1(compound));

    const std::pair<QLineEdit*, CCBox> ranged[] = {{txtFWing_, CCBox::FrontWing},   {txtRWing_, CCBox::RearWing},
                                                   {txtGrip_, CCBox::Grip},         {txtBrack_, CCBox::BrakeBalance},
                                                   {txtAcce_, CCBox::Acceleration}, {txtAir_, CCBox::AirResistance},
                                                   {txtFuel_, CCBox::Fuel}};
    for (const auto& [box, kind] : ranged) {
        box->setProperty(kBoxRole, static_cast<int>(kind));
        box->installEventFilter(this);
    }

    auto* wings = frame(tr("Wings"), "fraWings", this);
    auto* wingsForm = new QFormLayout(wings);
    addRow(wingsForm, tr("&Front Wing:"), txtFWing_);
    addRow(wingsForm, tr("&Rear Wing:"), txtRWing_);

    auto* gears = frame(tr("Gears"), "fraGears", this);
    auto* gearsForm = new QFormLayout(gears);
    for (std::size_t g = 0; g < 6; ++g) addRow(gearsForm, QString::fromLatin1(ccGearLabels()[g]), txtGear_[g]);

    auto* physics = frame(tr("Physics"), "fraPhysics", this);
    auto* physicsForm = new QFormLayout(physics);
    addRow(physicsForm, tr("A&cceleration:"), txtAcce_);
    addRow(physicsForm, tr("Track &Grip:"), txtGrip_);
    addRow(physicsForm, tr("Air Res&istance:"), txtAir_);
    addRow(physicsForm, tr("&Brake balance:"), txtBrack_);
    txtBrack_->setToolTip(tr("-32 (rear) to 32 (front)"));

    auto* fuel = frame(tr("Fuel Consumption"), "fraFuel", this);
    auto* fuelForm = new QFormLayout(fuel);
    addRow(fuelForm, tr("F&uel Consumption:"), txtFuel_);

    auto* tyre = frame(tr("Tyre Compound"), "fraTyre", this);
    auto* tyreForm = new QFormLayout(tyre);
    addRow(tyreForm, tr("&Tyre Compound:"), cboTire_);

    auto* cmdSave = new QPushButton(tr("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setDefault(true);
    cmdSave->setAutoDefault(true);
    auto* cmdCancel = new QPushButton(tr("&Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    connect(cmdSave, &QPushButton::clicked, this, &AdvancedSettingsDialog::save);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);  // Escape closes too

    auto* grid = new QGridLayout;
    grid->addWidget(wings, 0, 0);
    grid->addWidget(gears, 0, 1, 3, 1);
    grid->addWidget(physics, 1, 0);
    grid->addWidget(fuel, 2, 0);
    grid->addWidget(tyre, 3, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    showBoxes(setup_.boxes);
}

AdvancedSettingsDialog* AdvancedSettingsDialog::openFor(AppContext& ctx, const std::filesystem::path& path,
                                                        QWidget* parent) {
    std::optional<CCSetupDialog> setup;
    try {
        setup = OpenCCSetup(ctx, path);
    } catch (const Error& e) {
        // The record was not read: nothing can be saved, so the dialog does not open.
        ReportCCSetupLoadError(ctx, e);
        return nullptr;
    }
    if (!setup) return nullptr;  // message 127 or 128
    auto* dialog = new AdvancedSettingsDialog(ctx, std::move(*setup), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    return dialog;
}

CCSetupBoxes AdvancedSettingsDialog::boxes() const {
    CCSetupBoxes b;
    b.txtFWing = toCp1252(txtFWing_->text());
    b.txtRWing = toCp1252(txtRWing_->text());
    for (std::size_t g = 0; g < 6; ++g) b.txtGear[g] = toCp1252(txtGear_[g]->text());
    b.cboTire = cboTire_->currentIndex();
    b.txtGrip = toCp1252(txtGrip_->text());
    b.txtBrack = toCp1252(txtBrack_->text());
    b.txtAcce = toCp1252(txtAcce_->text());
    b.txtAir = toCp1252(txtAir_->text());
    b.txtFuel = toCp1252(txtFuel_->text());
    return b;
}

void AdvancedSettingsDialog::showBoxes(const CCSetupBoxes& b) {
    txtFWing_->setText(fromCp1252(b.txtFWing));
    txtRWing_->setText(fromCp1252(b.txtRWing));
    for (std::size_t g = 0; g < 6; ++g) txtGear_[g]->setText(fromCp1252(b.txtGear[g]));
    cboTire_->setCurrentIndex(b.cboTire);
    txtGrip_->setText(fromCp1252(b.txtGrip));
    txtBrack_->setText(fromCp1252(b.txtBrack));
    txtAcce_->setText(fromCp1252(b.txtAcce));
    txtAir_->setText(fromCp1252(b.txtAir));
    txtFuel_->setText(fromCp1252(b.txtFuel));
}

void AdvancedSettingsDialog::leaveBox(QLineEdit* box) {
    const auto kind = static_cast<CCBox>(box->property(kBoxRole).toInt());
    const std::string text = toCp1252(box->text());
    // A number out of range stays as typed: Save refuses it and says why.
    if (CCBoxRangeProblem(kind, text)) return;
    const std::string left = LeaveCCBox(kind, text);
    if (left != text) box->setText(fromCp1252(left));
}

bool AdvancedSettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (auto* box = qobject_cast<QLineEdit*>(watched); box && box->property(kBoxRole).isValid()) leaveBox(box);
    }
    return QDialog::eventFilter(watched, event);
}

void AdvancedSettingsDialog::save() {
    setup_.boxes = boxes();
    if (const auto problem = CCBoxOutOfRange(setup_.boxes)) {
        ctx_.prompter.message(problem->message, Buttons::OK, Icon::Exclamation, kMessageTitle);
        for (QLineEdit* box : findChildren<QLineEdit*>()) {
            if (box->property(kBoxRole).isValid() &&
                static_cast<CCBox>(box->property(kBoxRole).toInt()) == problem->box) {
                box->setFocus();
                box->selectAll();
            }
        }
        return;
    }
    // Enter saves without leaving the box: empty boxes take their defaults first.
    const CCSetupSaveResult result = SaveCCSetup(ctx_, setup_);
    showBoxes(setup_.boxes);
    if (auto* main = qobject_cast<QMainWindow*>(parentWidget()); main && result.written)
        main->statusBar()->showMessage(
            QString::fromStdString(trackSaveStatus("Computer car setup", setup_.path, result)));
    if (result.written) emit saved();
}

}  // namespace lapforge::ui
