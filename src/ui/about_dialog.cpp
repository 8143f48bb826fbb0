// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about_dialog.h"

#include "platform/shell.h"
#include "program/about_box.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtGlobal>

namespace lapforge::ui {

AboutDialog::AboutDialog(std::int64_t starts, Shell& shell, QWidget* parent, const AboutAddresses& addresses)
    : QDialog(parent), shell_(shell), addresses_(addresses) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QString::fromLatin1(kAboutCaption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(QApplication::windowIcon().pixmap(96, 96));
    image->setFrameShape(QFrame::Box);
    image->setAlignment(Qt::AlignCenter);
    image->setMinimumWidth(110);
    image->setAccessibleName(tr("Picture of the program"));

    auto label = [&](const QString& name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setWordWrap(true);
        return l;
    };
    auto* title = label(QStringLiteral("lblAbout(2)"), QString::fromLatin1(kAboutProgram));
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.6);
    title->setFont(big);
    auto* version = label(QStringLiteral("lblAbout(0)"), QString::fromLatin1(kAboutVersion));
    auto* disclaimer = label(QStringLiteral("lblAbout(1)"), QString::fromLatin1(kAboutDisclaimer));
    auto* usage = label(QStringLiteral("lblAbout(3)"), QString::fromStdString(usageLine(starts)));
    credits_ = label(QStringLiteral("lblAbout(4)"), QString::fromStdString(creditsList().front()));
    credits_->setAlignment(Qt::AlignCenter);
    QFont bold = credits_->font();
    bold.setBold(true);
    credits_->setFont(bold);
    credits_->setMinimumHeight(credits_->fontMetrics().height() * 2);

    auto* built = label(QStringLiteral("lblBuilt"), QString::fromStdString(builtWithLine(QT_VERSION_STR, qVersion())));

    auto* text = new QVBoxLayout;
    text->addWidget(title);
    text->addWidget(version);
    text->addWidget(disclaimer);
    text->addWidget(usage);
    text->addWidget(built);
    text->addStretch();
    text->addWidget(credits_);
    // The addresses: in the colour of links of the style (readable on a dark
    // theme as on a light one), with a hand-shaped pointer.
    auto address = [&](const QString& name, const std::string& value) {
        auto* l = label(name, QString::fromStdString(value));
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
        l->setPalette(palette);
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        text->addWidget(l);
        return l;
    };
    if (!addresses_.homePage.empty()) web_ = address(QStringLiteral("lblINet"), addresses_.homePage);
    if (!addresses_.mail.empty()) mail_ = address(QStringLiteral("lblEMail"), addresses_.mail);
    auto* close = new QPushButton(tr("&Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    text->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(image);
    layout->addLayout(text, 1);
    setMinimumWidth(420);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &AboutDialog::tick);
    timer_->start();
}

void AboutDialog::tick() {
    entry_ = nextCreditsEntry(entry_);
    credits_->setText(QString::fromStdString(creditsList()[static_cast<std::size_t>(entry_ - 1)]));
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && (watched == web_ || watched == mail_)) {
        if (watched == web_) {
            shell_.openDocument(addresses_.homePage);
        } else {
            shell_.openDocument("mailto:" + addresses_.mail);
        }
        return true;  // the box stays open
    }
    return QDialog::eventFilter(watched, event);
}

void AboutDialog::mousePressEvent(QMouseEvent* event) {
    QDialog::mousePressEvent(event);
    accept();
}

}  // namespace lapforge::ui
