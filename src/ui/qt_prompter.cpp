// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_prompter.h"

#include "ui/qt_text.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <vector>

namespace lapforge::ui {
namespace {

// Lifts every override cursor (the wait cursor of a busy command) while a
// dialog is shown and puts them back afterwards.
class CursorLift {
public:
    CursorLift() {
        while (QApplication::overrideCursor()) {
            cursors_.push_back(*QApplication::overrideCursor());
            QApplication::restoreOverrideCursor();
        }
    }
    ~CursorLift() {
        for (auto it = cursors_.rbegin(); it != cursors_.rend(); ++it) QApplication::setOverrideCursor(*it);
    }
    CursorLift(const CursorLift&) = delete;
    CursorLift& operator=(const CursorLift&) = delete;

private:
    std::vector<QCursor> cursors_;
};

struct ButtonChoice {
    QMessageBox::StandardButton button;
    Answer answer;
};

std::vector<ButtonChoice> buttonsOf(Buttons buttons) {
    switch (buttons) {
        case Buttons::OK: return {{QMessageBox::Ok, Answer::OK}};
        case Buttons::OKCancel: return {{QMessageBox::Ok, Answer::OK}, {QMessageBox::Cancel, Answer::Cancel}};
        case Buttons::YesNo: return {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}};
        case Buttons::YesNoCancel:
            return {
                {QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}, {QMessageBox::Cancel, Answer::Cancel}};
        case Buttons::RetryCancel: return {{QMessageBox::Retry, Answer::Retry}, {QMessageBox::Cancel, Answer::Cancel}};
        case Buttons::AbortRetryIgnore:
            return {{QMessageBox::Abort, Answer::Abort},
                    {QMessageBox::Retry, Answer::Retry},
                    {QMessageBox::Ignore, Answer::Ignore}};
    }
    return {{QMessageBox::Ok, Answer::OK}};
}

QMessageBox::Icon iconOf(Icon icon) {
    switch (icon) {
        case Icon::Information: return QMessageBox::Information;
        case Icon::Exclamation: return QMessageBox::Warning;
        case Icon::Question: return QMessageBox::Question;
        case Icon::Critical: return QMessageBox::Critical;
        case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

QString qtFileFilter(const std::string& filter) {
    const QStringList parts = fromCp1252(filter).split(u'|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        description.remove(QRegularExpression(QStringLiteral("\\s*\\([^)]*\\)\\s*$")));
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        }
        entries << description + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return entries.join(QStringLiteral(";;"));
}

Answer QtPrompter::message(const std::string& text, Buttons buttons, Icon icon, const std::string& title) {
    return ask(text, buttons, icon, title, 0);
}

Answer QtPrompter::askDefaultNo(const std::string& text, Icon icon, const std::string& title) {
    return ask(text, Buttons::YesNo, icon, title, 1);
}

Answer QtPrompter::ask(const std::string& text, Buttons buttons, Icon icon, const std::string& title,
                       std::size_t defaultButton) {
    CursorLift lift;
    QMessageBox box(iconOf(icon), fromCp1252(title), fromCp1252(text), QMessageBox::NoButton, parent_);
    const auto choices = buttonsOf(buttons);
    QAbstractButton* escape = nullptr;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        QPushButton* b = box.addButton(choices[i].button);
        if (i == defaultButton) box.setDefaultButton(b);
        if (choices[i].answer == Answer::Cancel || (!escape && choices[i].answer == Answer::No)) escape = b;
    }
    if (!escape && choices.size() == 1) escape = box.button(choices[0].button);
    if (escape) box.setEscapeButton(escape);
    box.exec();
    for (const ButtonChoice& s : choices)
        if (box.clickedButton() == box.button(s.button)) return s.answer;
    return choices.back().answer;
}

std::optional<std::string> QtPrompter::inputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText) {
    CursorLift lift;
    bool ok = false;
    QString answer = QInputDialog::getText(parent_, fromCp1252(title), fromCp1252(prompt), QLineEdit::Normal,
                                           fromCp1252(defaultText), &ok);
    if (!ok) return std::nullopt;
    return toCp1252(answer);
}

std::optional<std::filesystem::path> QtPrompter::chooseFolder(const std::string& title,
                                                              const std::filesystem::path& start) {
    CursorLift lift;
    QString folder = QFileDialog::getExistingDirectory(parent_, fromCp1252(title), fromPath(start));
    if (folder.isEmpty()) return std::nullopt;
    return toPath(folder);
}

std::optional<std::filesystem::path> QtPrompter::openFile(const std::string& title, const std::string& filter,
                                                          const std::filesystem::path& start) {
    CursorLift lift;
    QString file = QFileDialog::getOpenFileName(parent_, fromCp1252(title), fromPath(start), qtFileFilter(filter));
    if (file.isEmpty()) return std::nullopt;
    return toPath(file);
}

std::optional<std::filesystem::path> QtPrompter::saveFile(const std::string& title, const std::string& filter,
                                                          const std::filesystem::path& start) {
    CursorLift lift;
    QString file = QFileDialog::getSaveFileName(parent_, fromCp1252(title), fromPath(start), qtFileFilter(filter));
    if (file.isEmpty()) return std::nullopt;
    return toPath(file);
}

}  // namespace lapforge::ui
