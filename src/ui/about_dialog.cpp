#include "ui/about_dialog.h"

#include "platform/shell.h"
#include "season/about_box.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace lapforge::ui {

AboutDialog::AboutDialog(std::int64_t starts, Shell& shell, QWidget* parent) : QDialog(parent), shell_(shell) {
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

    auto* text = new QVBoxLayout;
    text->addWidget(title);
    text->addWidget(version);
    text->addWidget(disclaimer);
    text->addWidget(usage);
    text->addStretch();
    text->addWidget(credits_);
    if (*kHomePageAddress) {
        auto* web = label(QStringLiteral("lblINet"), QStringLiteral("<a href=\"%1\">%1</a>").arg(QString::fromLatin1(kHomePageAddress)));
        web->setOpenExternalLinks(false);
        connect(web, &QLabel::linkActivated, this, [this] { shell_.openDocument(kHomePageAddress); });
        text->addWidget(web);
    }
    if (*kMailAddress) {
        auto* mail = label(QStringLiteral("lblEMail"), QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(QString::fromLatin1(kMailAddress)));
        connect(mail, &QLabel::linkActivated, this,
                [this] { shell_.openDocument(std::string("mailto:") + kMailAddress); });
        text->addWidget(mail);
    }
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

void AboutDialog::mousePressEvent(QMouseEvent* event) {
    QDialog::mousePressEvent(event);
    accept();
}

}  // namespace lapforge::ui
