#include "Tavelrow/ui/app/AboutDialog.h"

#include "Tavelrow/ui/pieces/AppTexts.h"
#include "Tavelrow/ui/pieces/Style.h"
#include "Tavelrow/ui/pieces/Symbols.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavelrow {

namespace {

QPointer<AboutDialog> &theDialog()
{
    static QPointer<AboutDialog> dialog;
    return dialog;
}

} // namespace

QStringList AboutDialog::creditLines()
{
    const QString host = AppTexts::webSiteHost();
    const QString updateHost = AppTexts::updateHost();
    QString network = QStringLiteral(
        "Your recordings stay on this computer. Tavelrow never records what you type "
        "and only records while you say so. The only network requests are ");
    // A build without an update check makes no such request.
    if (!updateHost.isEmpty())
        network += QStringLiteral("update checks (") + updateHost + QStringLiteral("), and ");
    network += QStringLiteral("downloading the list of our other Mac apps from ") + host
        + QStringLiteral(" when you open it (at most once a day; the same file for everyone).");
    return {
        QStringLiteral("Steps Recorder for Linux: do a task once, get a numbered how-to with a "
                       "picture per click."),
        network,
        QStringLiteral("Help and support: ") + AppTexts::supportAddress() + QStringLiteral(" · ")
            + AppTexts::productPage(),
    };
}

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
{
    const QString name = QStringLiteral(TAVELROW_DISPLAY_NAME);
    setWindowTitle(QStringLiteral("About ") + name);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(8);

    auto *icon = new QLabel(this);
    icon->setPixmap(Symbols::appIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);

    auto *title = new QLabel(name, this);
    QFont titleFont = Style::title2Font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto *version = new QLabel(QStringLiteral("Version ") + QStringLiteral(TAVELROW_VERSION), this);
    version->setFont(Style::captionFont());
    version->setAlignment(Qt::AlignCenter);
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(version);
    layout->addSpacing(6);

    // One label per line, a little apart, so the three read as separate lines.
    auto *credits = new QVBoxLayout;
    credits->setSpacing(6);
    for (const QString &line : creditLines()) {
        auto *label = new QLabel(line, this);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(Style::captionFont());
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        Style::setTextColor(label, Style::secondaryText(label->palette()));
        label->setFixedWidth(380);
        credits->addWidget(label, 0, Qt::AlignHCenter);
        m_credits.append(label);
    }
    layout->addLayout(credits);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

AboutDialog *AboutDialog::existing()
{
    return theDialog();
}

void AboutDialog::showAbout(QWidget *parent)
{
    QPointer<AboutDialog> &dialog = theDialog();
    if (!dialog)
        dialog = new AboutDialog(parent);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace tavelrow
