// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <filesystem>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace lapforge {
struct AppContext;
}

namespace lapforge::ui {

class FolderTree;

// frmConvert, the "File Converter": a folder tree, the files of the folder
// that the converter knows by name (*.lfs, *.set, database.tdb), the kind of
// the selected file, the output season file and Convert.  An old lap-time
// database is appended to Time.lda; an old season becomes a new season file.
class ConverterDialog : public QDialog {
    Q_OBJECT

public:
    // Opens on the application folder.
    explicit ConverterDialog(AppContext& ctx, QWidget* parent = nullptr);

    // File > File Converter...: the dialog, window-modal and deleted when
    // closed.  A converted season is offered for opening; when the user
    // takes it, the dialog closes and emits openSeasonRequested.
    static ConverterDialog* openFor(AppContext& ctx, QWidget* parent);

    // Shows the files of `folder` and proposes it as the output folder.
    void setFolder(const QString& folder);
    // Convert: the selected file as its kind asks.
    void convert();

signals:
    // The lap times of an old database were added to Time.lda.
    void timesAdded();
    // An old season was written as the season file `file`.
    void seasonConverted(const QString& file);
    // The user wants the converted season `file` opened.
    void openSeasonRequested(const QString& file);

private:
    void fileSelected(QListWidgetItem* item);

    AppContext& ctx_;
    FolderTree* folders_ = nullptr;
    QListWidget* files_ = nullptr;
    QLabel* lblType_ = nullptr;
    QLineEdit* txtFolder_ = nullptr;
    QPushButton* cmdConvert_ = nullptr;
    QString folder_;
    std::filesystem::path input_;
};

}  // namespace lapforge::ui
