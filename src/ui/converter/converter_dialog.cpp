// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/converter/converter_dialog.h"

#include "program/app_context.h"
#include "season/dialog_folders.h"
#include "tools/file_converter.h"
#include "tools/tools_presenter.h"
#include "ui/files/folder_tree.h"
#include "ui/qt_text.h"
#include "ui/reporting.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <system_error>
#include <vector>

namespace lapforge::ui {

namespace fs = std::filesystem;

ConverterDialog::ConverterDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("frmConvert"));
    setWindowTitle(tr("File Converter"));

    auto* input = new QGroupBox(tr("Input File"), this);
    input->setObjectName(QStringLiteral("fraInput"));
    folders_ = new FolderTree(input);
    files_ = new QListWidget(input);
    files_->setObjectName(QStringLiteral("File1"));
    files_->setAccessibleName(tr("Files"));
    files_->setSelectionMode(QAbstractItemView::SingleSelection);
    lblType_ = new QLabel(input);
    lblType_->setObjectName(QStringLiteral("lblType"));
    QFont bold = lblType_->font();
    bold.setBold(true);
    lblType_->setFont(bold);
    auto* inputLayout = new QGridLayout(input);
    inputLayout->addWidget(folders_, 0, 0);
    inputLayout->addWidget(files_, 0, 1);
    inputLayout->addWidget(lblType_, 1, 0, 1, 2);
    inputLayout->setColumnStretch(0, 3);
    inputLayout->setColumnStretch(1, 2);

    auto* output = new QGroupBox(tr("Output File"), this);
    output->setObjectName(QStringLiteral("fraOutput"));
    txtFolder_ = new QLineEdit(output);
    txtFolder_->setObjectName(QStringLiteral("txtFolder"));
    auto* outputLabel = new QLabel(tr("Folder and Filename:"), output);
    outputLabel->setBuddy(txtFolder_);
    txtFolder_->setAccessibleName(outputLabel->text());
    auto* outputLayout = new QVBoxLayout(output);
    outputLayout->addWidget(outputLabel);
    outputLayout->addWidget(txtFolder_);

    cmdConvert_ = new QPushButton(tr("&Convert"), this);
    cmdConvert_->setObjectName(QStringLiteral("cmdConvert"));
    cmdConvert_->setEnabled(false);
    cmdConvert_->setAutoDefault(false);
    auto* ok = new QPushButton(tr("&Ok"), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setDefault(true);
    connect(cmdConvert_, &QPushButton::clicked, this, &ConverterDialog::convert);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdConvert_);
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(input, 1);
    layout->addWidget(output);
    layout->addLayout(buttons);
    // Room for many folders of the tree at once.
    folders_->view()->setMinimumHeight(folders_->view()->fontMetrics().height() * 18);
    resize(680, 640);

    connect(folders_, &FolderTree::folderChanged, this, &ConverterDialog::setFolder);
    connect(files_, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current) { fileSelected(current); });
    // The folder last converted from, else the home folder.
    const QString start = fromPath(DialogStartFolder(ctx_, FileDialogKind::Converter));
    setFolder(start);
    folders_->setFolder(start);
}

void ConverterDialog::setFolder(const QString& folder) {
    if (folder == folder_) return;
    folder_ = folder;
    input_.clear();
    files_->clear();
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(toPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().native();
        if (it->is_regular_file(ec) && matchesConverterPattern(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) files_->addItem(fromNativePath(name));
    txtFolder_->setText(folder);
    txtFolder_->setEnabled(true);
    lblType_->clear();
    cmdConvert_->setEnabled(false);
}

void ConverterDialog::fileSelected(QListWidgetItem* item) {
    if (!item) return;
    input_ = toPath(folder_) / toPath(item->text());
    try {
        const ConverterSelection selection = SelectConverterFile(input_, ctx_.appFolder);
        lblType_->setText(fromCp1252(selection.caption));
        cmdConvert_->setEnabled(selection.convertEnabled);
        txtFolder_->setEnabled(selection.outputEnabled);
        txtFolder_->setText(fromPath(selection.output));
    } catch (const Error&) {
        // The file went away: nothing to convert.
        lblType_->clear();
        cmdConvert_->setEnabled(false);
    }
}

ConverterDialog* ConverterDialog::openFor(AppContext& ctx, QWidget* parent) {
    auto* dialog = new ConverterDialog(ctx, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &ConverterDialog::seasonConverted, dialog, [&ctx, dialog](const QString& file) {
        if (ctx.prompter.message(kMsgOpenConvertedSeason, Buttons::YesNo, Icon::Question, kMessageTitle) != Answer::Yes)
            return;
        dialog->close();
        emit dialog->openSeasonRequested(file);
    });
    dialog->open();
    return dialog;
}

void ConverterDialog::convert() {
    if (input_.empty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    reportErrors(
        ctx_, "ConvertFile",
        [this] {
            const ConvertResult result = ConvertFile(ctx_, input_, toPath(txtFolder_->text()));
            RememberDialogFolder(ctx_, FileDialogKind::Converter, input_);
            QApplication::restoreOverrideCursor();
            if (result.kind == OldFileKind::LapDatabase13) {
                emit timesAdded();
            } else {
                // The new season may lie in the folder shown: list it.
                const QString shown = folder_;
                folder_.clear();
                setFolder(shown);
                emit seasonConverted(fromPath(result.output));
            }
        },
        [] { QApplication::restoreOverrideCursor(); });
}

}  // namespace lapforge::ui
