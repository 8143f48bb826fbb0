// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preferences/preferences_dialog.h"

#include "program/dosbox_settings.h"
#include "ui/qt_text.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lapforge::ui {
namespace fs = std::filesystem;

std::string commandWord(const std::string& path) {
    if (!path.empty() && path.find_first_of(" \t\n'\"\\$`") == std::string::npos) return path;
    std::string quoted = "'";
    for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

namespace {

// A line edit with its label (the label's text without "&" and ":" is its
// accessible name) and a Browse button named after it.
QLineEdit* addRow(QGridLayout* grid, int row, const QString& caption, const QString& objectName, QPushButton* browse,
                  const QString& browseName) {
    auto* label = new QLabel(caption);
    auto* field = new QLineEdit;
    field->setObjectName(objectName);
    field->setAccessibleName(QString(caption).remove(u'&').remove(u':'));
    label->setBuddy(field);
    browse->setObjectName(browseName);
    browse->setAccessibleName(QObject::tr("Browse for the %1").arg(field->accessibleName().toLower()));
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    grid->addWidget(browse, row, 2);
    return field;
}

}  // namespace

PreferencesDialog::PreferencesDialog(AppContext& ctx, const DosBoxSettings& settings, const std::string& found,
                                     QWidget* parent)
    : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("frmPreferences"));
    setWindowTitle(tr("Preferences"));
    setWindowModality(Qt::WindowModal);

    auto* grid = new QGridLayout;
    auto* cmdBrowseCommand = new QPushButton(tr("&Browse..."));
    txtDosBoxCommand_ = addRow(grid, 0, tr("DOSBox co&mmand:"), QStringLiteral("txtDosBoxCommand"), cmdBrowseCommand,
                               QStringLiteral("cmdBrowseCommand"));
    auto* cmdBrowseConf = new QPushButton(tr("B&rowse..."));
    txtDosBoxConf_ = addRow(grid, 1, tr("DOSBox configuration &file:"), QStringLiteral("txtDosBoxConf"), cmdBrowseConf,
                            QStringLiteral("cmdBrowseConf"));
    txtDosBoxCommand_->setText(fromNativePath(settings.command));
    txtDosBoxCommand_->setPlaceholderText(found.empty() ? tr("none found")
                                                        : tr("found: %1").arg(fromNativePath(found)));
    txtDosBoxConf_->setText(fromNativePath(settings.confFile));
    txtDosBoxConf_->setPlaceholderText(tr("DOSBox's own"));

    auto* note = new QLabel(
        tr("The command is a program and its arguments, e.g. flatpak run io.github.dosbox-staging. Left empty, "
           "Lapforge looks for dosbox, dosbox-staging and dosbox-x, then for their Flatpaks; off starts none. "
           "Each run mounts only the GP2 folder, the batch's folder and the folders of the files it names."));
    note->setObjectName(QStringLiteral("lblDosBoxNote"));
    note->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(tr("Cancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addWidget(buttons);
    resize(560, sizeHint().height());

    connect(cmdBrowseCommand, &QPushButton::clicked, this, &PreferencesDialog::browseCommand);
    connect(cmdBrowseConf, &QPushButton::clicked, this, &PreferencesDialog::browseConf);
    connect(buttons, &QDialogButtonBox::accepted, this, &PreferencesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

PreferencesDialog* PreferencesDialog::openFor(AppContext& ctx, QWidget* parent) {
    const std::vector<std::string> found = findDosBox(systemDosBoxProbe());
    std::string shown;
    for (const std::string& word : found) shown += (shown.empty() ? "" : " ") + commandWord(word);
    auto* dialog = new PreferencesDialog(ctx, storedDosBoxSettings(ctx.store), shown, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

DosBoxSettings PreferencesDialog::read() const {
    DosBoxSettings s;
    s.command = toNativePath(txtDosBoxCommand_->text());
    s.confFile = toNativePath(txtDosBoxConf_->text());
    s.origin = "the DOSBox setting";
    return s;
}

void PreferencesDialog::browseCommand() {
    const auto file = ctx_.prompter.openFile("Choose the DOSBox program", "All files (*)|*", "/usr/bin");
    if (!file) return;
    txtDosBoxCommand_->setText(fromNativePath(commandWord(file->string())));
    txtDosBoxCommand_->setFocus();
}

void PreferencesDialog::browseConf() {
    const std::string current = toNativePath(txtDosBoxConf_->text());
    const auto file = ctx_.prompter.openFile("Choose a DOSBox configuration file",
                                             "DOSBox configuration (*.conf)|*.conf|All files (*)|*",
                                             current.empty() ? fs::path() : fs::path(current).parent_path());
    if (!file) return;
    txtDosBoxConf_->setText(fromNativePath(file->string()));
    txtDosBoxConf_->setFocus();
}

void PreferencesDialog::accept() {
    const DosBoxSettings settings = read();
    if (const std::string problem = dosBoxSettingsProblem(settings); !problem.empty()) {
        ctx_.prompter.message(problem, Buttons::OK, Icon::Exclamation, kMessageTitle);
        return;
    }
    if (const std::string error = storeDosBoxSettings(ctx_.store, settings); !error.empty()) {
        ctx_.prompter.message("The DOSBox settings were not kept: " + error, Buttons::OK, Icon::Exclamation,
                              kMessageTitle);
        return;
    }
    QDialog::accept();
}

}  // namespace lapforge::ui
