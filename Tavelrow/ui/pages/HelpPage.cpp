#include "Tavelrow/ui/pages/HelpPage.h"

#include "Tavelrow/engine/AppModel.h"
#include "Tavelrow/ui/app/MoreAppsWindow.h"
#include "Tavelrow/ui/pieces/AppTexts.h"
#include "Tavelrow/ui/pieces/Card.h"
#include "Tavelrow/ui/pieces/ClampedLabel.h"
#include "Tavelrow/ui/pieces/KeyCap.h"
#include "Tavelrow/ui/pieces/PaneHeader.h"
#include "Tavelrow/ui/pieces/SpokenGroup.h"
#include "Tavelrow/ui/pieces/Style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavelrow {

HelpPage::HelpPage(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    layout->addWidget(new PaneHeader(
        QStringLiteral("How to Use"),
        QStringLiteral("Record a task once, tidy the steps, export a how-to anyone can follow."),
        this));

    const QColor accent = Style::accent();
    Card *record = addCard(QStringLiteral("Record"), QStringLiteral("record.circle"), accent);
    auto *shortcutRow = new QHBoxLayout;
    shortcutRow->setSpacing(8);
    auto *anywhere = new QLabel(QStringLiteral("Start or stop anywhere"), record);
    anywhere->setFont(Style::bodyFont());
    m_key = new KeyCap(QString(), record);
    shortcutRow->addWidget(anywhere, 0, Qt::AlignVCenter);
    shortcutRow->addWidget(m_key, 0, Qt::AlignVCenter);
    shortcutRow->addStretch(1);
    record->addLayout(shortcutRow);
    m_startFromTray = addItem(
        record, QStringLiteral("Or from the system tray"),
        QStringLiteral(
            "Click the numbered-list icon, then Start Recording. While recording it turns into a "
            "red dot with the step count."));
    m_startFromWindow = addItem(
        record, QStringLiteral("Or from this window"),
        QStringLiteral(
            "Press Record Steps at the top of the sidebar. While recording it turns red and counts "
            "the steps."));
    addItem(
        record, QStringLiteral("Do the task"),
        QStringLiteral(
            "Click and type as usual. Each click becomes a step with a picture of the window and "
            "the spot circled. Typing into a field becomes one “Typed text” step."));
    addItem(record, QStringLiteral("Stop"),
            QStringLiteral(
                "Press the shortcut again or choose Stop Recording. The editor opens on the new "
                "recording."));

    Card *edit = addCard(QStringLiteral("Edit"), QStringLiteral("pencil"), accent);
    addItem(
        edit, QStringLiteral("Reorder"),
        QStringLiteral(
            "Drag steps in the list, or use the arrows above a step. Delete removes the selected "
            "step."));
    addItem(edit, QStringLiteral("Captions"),
            QStringLiteral(
                "Type over a caption to say it your way; Use Tavelrow's Caption puts the original "
                "back."));
    addItem(
        edit, QStringLiteral("Notes"),
        QStringLiteral("Add a tip or a warning under any step; it's exported under the caption."));
    addItem(
        edit, QStringLiteral("Hide something"),
        QStringLiteral(
            "Turn on Hide Something and drag over an e-mail, name or number. Exports paint a solid "
            "box there; the x on a box removes it."));

    Card *exporting =
        addCard(QStringLiteral("Export"), QStringLiteral("square.and.arrow.up"), accent);
    addItem(
        exporting, QStringLiteral("Markdown with Images"),
        QStringLiteral(
            "A folder with a .md file and an images folder (step-01.png …): good for a README, a "
            "wiki or a help page."));
    addItem(
        exporting, QStringLiteral("PDF"),
        QStringLiteral(
            "Letter pages with each step's number, caption, note and picture. The PDF's title is "
            "the recording's title."));
    addItem(exporting, QStringLiteral("Web Page"),
            QStringLiteral(
                "One .html file with the pictures inside: e-mail it or open it in any browser, no "
                "internet needed."));

    Card *know = addCard(QStringLiteral("Good to know"), QStringLiteral("info.circle"),
                         Style::secondaryText());
    addItem(
        know, QStringLiteral("When an app doesn't say"),
        QStringLiteral(
            "Some apps (games, remote desktops, some web pages) don't tell the desktop's "
            "accessibility service what's under the pointer. The caption then reads “Click at the "
            "circled spot”: rewrite it in a few words."));
    addItem(
        know, QStringLiteral("Menus"),
        QStringLiteral(
            "A menu often closes before its picture is taken, so a menu step may show the window "
            "after the choice. The caption still names the menu item."));
    addItem(
        know, QStringLiteral("Pictures show what's on screen"),
        QStringLiteral(
            "Text you typed is visible in later pictures, just as on screen. Hide it with a box "
            "before you share."));
    addItem(know, QStringLiteral("Where recordings live"), whereRecordingsLive());

    layout->addWidget(makeFooter());
    layout->addStretch(1);

    connect(&m_model, &AppModel::configChanged, this, &HelpPage::refreshShortcut);
    connect(&m_model, &AppModel::trayShownChanged, this, &HelpPage::refreshTray);
    refreshShortcut();
    refreshTray();
}

QString HelpPage::whereRecordingsLive()
{
    const QString host = AppTexts::webSiteHost();
    const QString updateHost = AppTexts::updateHost();
    QString text = AppTexts::dataFolderForDisplay()
        + QStringLiteral(" on this computer. Recordings and pictures are never uploaded. The only "
                         "network requests: ");
    // A build without an update check makes no such request.
    if (!updateHost.isEmpty())
        text += QStringLiteral("update checks (") + updateHost + QStringLiteral(") and ");
    text += QStringLiteral("the list of our other Mac apps, downloaded from ") + host
        + QStringLiteral(" when you open it (at most once a day; the same file for everyone).");
    return text;
}

Card *HelpPage::addCard(const QString &title, const QString &symbol, const QColor &tint)
{
    auto *card = new Card(title, symbol, tint, this);
    card->body()->setSpacing(10);
    layout()->addWidget(card);
    return card;
}

QWidget *HelpPage::addItem(Card *card, const QString &title, const QString &text)
{
    auto *item = new SpokenGroup(card);
    auto *layout = new QVBoxLayout(item);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *heading = new QLabel(title, item);
    heading->setTextFormat(Qt::PlainText);
    QFont semibold = Style::bodyFont();
    semibold.setWeight(QFont::DemiBold);
    heading->setFont(semibold);
    auto *body = new ClampedLabel(text, 6, item);
    body->setSecondary(true);
    layout->addWidget(heading);
    layout->addWidget(body);
    // Read as one element: the title and its text together.
    item->setAccessibleName(title);
    item->setAccessibleDescription(text);
    card->addWidget(item);
    return item;
}

QWidget *HelpPage::makeFooter()
{
    auto *footer = new QWidget(this);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 4, 0, 0);
    auto *maker = new QLabel(
        QStringLiteral("Tavelrow is made by Ostrilo, who also make other small Mac apps."), footer);
    maker->setTextFormat(Qt::PlainText);
    maker->setWordWrap(true);
    maker->setFont(Style::captionFont());
    Style::setTextColor(maker, Style::secondaryText(maker->palette()));
    auto *button = new QPushButton(QStringLiteral("More Mac Apps…"), footer);
    button->setAutoDefault(false);
    QFont small = button->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    button->setFont(small);
    connect(button, &QPushButton::clicked, this, [] { MoreAppsWindow::showWindow(); });
    row->addWidget(maker, 1);
    row->addWidget(button);
    return footer;
}

void HelpPage::refreshShortcut()
{
    const QString text = m_model.config().recordShortcut.linuxText();
    if (m_key->text() != text) {
        m_key->setText(text);
        m_key->setAccessibleName(text);
    }
}

void HelpPage::refreshTray()
{
    const bool tray = m_model.trayShown();
    m_startFromTray->setVisible(tray);
    m_startFromWindow->setVisible(!tray);
}

} // namespace tavelrow
