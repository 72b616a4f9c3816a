#include "Tavelrow/ui/pages/SetupPage.h"

#include "Tavelrow/engine/AppModel.h"
#include "Tavelrow/ui/pages/PermissionCard.h"
#include "Tavelrow/ui/pages/PermissionPoll.h"
#include "Tavelrow/ui/pages/ShortcutRecorder.h"
#include "Tavelrow/ui/pieces/AppTexts.h"
#include "Tavelrow/ui/pieces/Card.h"
#include "Tavelrow/ui/pieces/ClampedLabel.h"
#include "Tavelrow/ui/pieces/SpokenGroup.h"
#include "Tavelrow/ui/pieces/Style.h"
#include "Tavelrow/ui/pieces/SymbolView.h"
#include "Tavelrow/ui/pieces/Symbols.h"
#include "TavelrowKit/Imaging.h"
#include "platform/Permissions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tavelrow {

// Pictures wider than the widest setting are not read back.
static_assert(SetupPage::pictureWidths[2] == Imaging::widestPicture);

namespace {

QString accessibilityExplanation()
{
    return QStringLiteral(
        "While you record, Tavelrow uses the desktop's accessibility support to notice your clicks "
        "and "
        "to read the name of what you clicked (“Save button”, “File > Export”), which is how it "
        "writes "
        "each caption. When you type, it notes only which field you typed in, never the keys. It "
        "never "
        "types or clicks anything itself, and it watches nothing when you're not recording.");
}

QStringList accessibilitySteps()
{
    return {
        QStringLiteral(
            "Click Allow Accessibility. Tavelrow switches on the desktop's accessibility "
            "support, which lets apps say what you click."),
        QStringLiteral(
            "Come back here: this page notices within a couple of seconds. Apps that were "
            "already open may need a restart."),
        QStringLiteral(
            "If this card stays orange, install the at-spi2-core package (the accessibility "
            "service) and log in again."),
    };
}

QString screenRecordingExplanation()
{
    return QStringLiteral("For each click Tavelrow takes one still picture of the window you "
                          "clicked (for menus, the "
                          "area around them). No video, no sound. The picture is read from the "
                          "screen, so without a "
                          "compositing window manager a window lying on top of the clicked one, "
                          "Tavelrow's own "
                          "included, shows in it too. Pictures are saved in ")
        + AppTexts::dataFolderForDisplay()
        + QStringLiteral(" on this computer and are never uploaded.");
}

QString screenRecordingMissingNote(bool wayland)
{
    if (wayland)
        return QStringLiteral(
            "This is a Wayland session, where apps can't take pictures of other apps' windows.");
    return QStringLiteral(
        "Tavelrow can't read the screen of this session: it takes its pictures from an "
        "X11 (Xorg) display.");
}

QStringList screenRecordingSteps()
{
    return {
        QStringLiteral(
            "Log out, and on the login screen choose a session marked Xorg or X11 (often under "
            "a gear button)."),
        QStringLiteral("Log in and start Tavelrow again: on X11 it takes pictures without asking."),
    };
}

QStringList neverRecorded()
{
    return {
        QStringLiteral("What you type: only “Typed text” and the field's name."),
        QStringLiteral("Password fields and anything typed while the screen is locked."),
        QStringLiteral("Keyboard shortcuts, video, sound, and Tavelrow's own window."),
        QStringLiteral("Anything at all unless you pressed Record. Recording is always off when "
                       "Tavelrow starts."),
    };
}

const char *const pictureSizeTexts[3] = {
    "Smaller (1600 pixels wide)",
    "Standard (2400 pixels wide)",
    "Full resolution",
};

QLabel *secondaryLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    Style::setTextColor(label, Style::secondaryText(label->palette()));
    return label;
}

void setTextIfDifferent(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

} // namespace

SetupPage::SetupPage(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_poll(new PermissionPoll([this] { m_model.refreshPermissions(); }, std::chrono::seconds(2),
                                this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    layout->addWidget(makeHeader());
    makePermissionCards();
    layout->addWidget(m_accessibility);
    layout->addWidget(m_screenRecording);
    layout->addWidget(makeRecordingCard());
    layout->addWidget(makeNeverRecordedCard());
    layout->addWidget(makeFooter());
    layout->addStretch(1);

    connect(&m_model, &AppModel::accessibilityChanged, this, &SetupPage::refreshPermissions);
    connect(&m_model, &AppModel::screenRecordingChanged, this, &SetupPage::refreshPermissions);
    connect(&m_model, &AppModel::configChanged, this, &SetupPage::refreshSettings);
    connect(&m_model, &AppModel::shortcutRefusedChanged, this, &SetupPage::refreshWarnings);
    connect(&m_model, &AppModel::recordingsChanged, this, &SetupPage::refreshSizeLine);
    connect(&m_model, &AppModel::trayShownChanged, this, &SetupPage::refreshFooterNote);
    refreshPermissions();
    refreshFooterNote();
    refreshSettings();
}

bool SetupPage::isWaylandSession()
{
    return qEnvironmentVariable("XDG_SESSION_TYPE")
               .compare(QLatin1String("wayland"), Qt::CaseInsensitive)
        == 0;
}

QString SetupPage::title() const
{
    return m_title->text();
}

QWidget *SetupPage::makeHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);

    auto *icon = new QLabel(header);
    icon->setPixmap(Symbols::appIcon().pixmap(64, 64));
    icon->setFixedSize(64, 64);
    icon->setAccessibleName(QString());
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_title = new QLabel(header);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    QFont titleFont = Style::largeTitleFont();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    texts->addWidget(m_title);
    auto *subtitle = new ClampedLabel(
        QStringLiteral(
            "Do a task once and get a numbered how-to: a picture of the window for every click, "
            "with the spot circled and a caption like “Click the Save button in Text Editor”. It "
            "all stays on this computer."),
        3, header);
    subtitle->setSecondary(true);
    subtitle->setAccessibleName(subtitle->text());
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    return header;
}

void SetupPage::makePermissionCards()
{
    m_accessibility = new PermissionCard(QStringLiteral("Accessibility"),
                                         QStringLiteral("accessibility"), 7, this);
    m_accessibility->setExplanation(accessibilityExplanation());
    m_accessibility->setSteps(accessibilitySteps());
    m_allowAccessibility = new QPushButton(Symbols::icon(QStringLiteral("gearshape")),
                                           QStringLiteral("Allow Accessibility"), m_accessibility);
    m_allowAccessibility->setDefault(true);
    connect(m_allowAccessibility, &QPushButton::clicked, this, &SetupPage::allowAccessibility);
    m_accessibility->addButton(m_allowAccessibility);

    // The X server lets any client read the screen: there is nothing to
    // ask for, only a session where it cannot work to explain.
    m_screenRecording = new PermissionCard(QStringLiteral("Screen Recording"),
                                           QStringLiteral("macwindow.badge.plus"),
                                           // Two lines more than the other card: this explanation
                                           // also says what a screen picture can show on X11.
                                           8, this);
    m_screenRecording->setExplanation(screenRecordingExplanation());
    m_screenRecording->setMissingNote(screenRecordingMissingNote(isWaylandSession()));
    m_screenRecording->setSteps(screenRecordingSteps());
}

Card *SetupPage::makeRecordingCard()
{
    auto *card = new Card(QStringLiteral("Recording"), QStringLiteral("record.circle"),
                          Style::accent(), this);

    auto *shortcutRow = new QHBoxLayout;
    shortcutRow->setSpacing(12);
    auto *shortcutLabel = new QLabel(QStringLiteral("Start or stop from anywhere"), card);
    m_recorder = new ShortcutRecorder(m_model, card);
    shortcutLabel->setBuddy(m_recorder->shortcutButton());
    shortcutRow->addWidget(shortcutLabel);
    shortcutRow->addWidget(m_recorder, 1);
    card->addLayout(shortcutRow);

    m_refusedRow = new QWidget(card);
    auto *refusedLayout = new QHBoxLayout(m_refusedRow);
    refusedLayout->setContentsMargins(0, 0, 0, 0);
    refusedLayout->setSpacing(6);
    refusedLayout->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle.fill"),
                                            Style::orange(), QFontMetrics(font()).height(),
                                            m_refusedRow),
                             0, Qt::AlignVCenter);
    m_refused = new QLabel(m_refusedRow);
    m_refused->setTextFormat(Qt::PlainText);
    m_refused->setWordWrap(true);
    Style::setTextColor(m_refused, Style::tintText(Style::orange(), m_refused->palette()));
    refusedLayout->addWidget(m_refused, 1);
    card->addWidget(m_refusedRow);

    m_conflict = secondaryLabel(QString(), card);
    m_conflict->setFont(Style::captionFont());
    card->addWidget(m_conflict);

    m_typing =
        new QCheckBox(QStringLiteral("Add a “Typed text” step when I type into a field"), card);
    connect(m_typing, &QCheckBox::clicked, this, [this](bool on) {
        m_model.editConfig([on](TavelrowConfig &config) { config.recordTyping = on; });
    });
    card->addWidget(m_typing);
    auto *typingNote = secondaryLabel(
        QStringLiteral(
            "Only that you typed and where. The keys are never recorded, and password fields never "
            "make a step."),
        card);
    typingNote->setFont(Style::captionFont());
    card->addWidget(typingNote);

    m_openEditor = new QCheckBox(QStringLiteral("Open the editor when I stop recording"), card);
    connect(m_openEditor, &QCheckBox::clicked, this, [this](bool on) {
        m_model.editConfig([on](TavelrowConfig &config) { config.openEditorWhenStopped = on; });
    });
    card->addWidget(m_openEditor);

    auto *sizeRow = new QHBoxLayout;
    auto *sizeLabel = new QLabel(QStringLiteral("Picture size"), card);
    m_pictureSize = new QComboBox(card);
    for (int i = 0; i < 3; ++i)
        m_pictureSize->addItem(QString::fromUtf8(pictureSizeTexts[i]), pictureWidths[i]);
    m_pictureSize->setMaximumWidth(420);
    sizeLabel->setBuddy(m_pictureSize);
    // activated comes from the user only, never from a change made here.
    connect(m_pictureSize, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= 3)
            return;
        const int width = pictureWidths[index];
        TavelrowConfig config = m_model.config();
        config.maxImageWidth = width;
        m_model.setConfig(config);
    });
    sizeRow->addWidget(sizeLabel);
    sizeRow->addWidget(m_pictureSize);
    sizeRow->addStretch(1);
    card->addLayout(sizeRow);

    auto *folderRow = new QHBoxLayout;
    m_reveal = new QPushButton(QStringLiteral("Show Recordings Folder"), card);
    m_reveal->setAutoDefault(false);
    connect(m_reveal, &QPushButton::clicked, this, [this] { m_model.revealRecordingsFolder(); });
    m_sizeLine = secondaryLabel(QString(), card);
    m_sizeLine->setWordWrap(false);
    folderRow->addWidget(m_reveal);
    folderRow->addWidget(m_sizeLine);
    folderRow->addStretch(1);
    card->addLayout(folderRow);
    return card;
}

Card *SetupPage::makeNeverRecordedCard()
{
    const QColor tint = Style::secondaryText();
    auto *card =
        new Card(QStringLiteral("Never recorded"), QStringLiteral("eye.slash"), tint, this);
    QFont caption = Style::captionFont();
    caption.setBold(true);
    for (const QString &text : neverRecorded()) {
        auto *row = new SpokenGroup(card);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        auto *mark = new SymbolView(QStringLiteral("checkmark"), Style::accent(),
                                    QFontMetrics(caption).height(), row);
        layout->addWidget(mark, 0, Qt::AlignTop);
        auto *label = new ClampedLabel(text, 3, row);
        layout->addWidget(label, 1);
        row->setAccessibleName(text);
        card->addWidget(row);
    }
    return card;
}

QWidget *SetupPage::makeFooter()
{
    m_footer = new QWidget(this);
    auto *row = new QHBoxLayout(m_footer);
    row->setContentsMargins(0, 0, 0, 0);
    m_footerButton = new QPushButton(m_footer);
    m_footerButton->setMinimumHeight(32);
    m_footerButton->setMinimumWidth(100);
    m_footerButton->setAutoDefault(false);
    connect(m_footerButton, &QPushButton::clicked, this, &SetupPage::finishOnboarding);
    row->addWidget(m_footerButton);
    m_footerNote = secondaryLabel(QString(), m_footer);
    row->addWidget(m_footerNote, 1);
    return m_footer;
}

void SetupPage::refreshPermissions()
{
    const bool accessibility = m_model.accessibility();
    const bool screen = m_model.screenRecording();
    setTextIfDifferent(m_title,
                       accessibility && screen
                           ? QStringLiteral("Ready to record")
                           : QStringLiteral("Two permissions, then you're set"));
    m_accessibility->setAllowed(accessibility);
    m_screenRecording->setAllowed(screen);
    const QString footerText =
        accessibility && screen ? QStringLiteral("Done") : QStringLiteral("Not Now");
    if (m_footerButton->text() != footerText)
        m_footerButton->setText(footerText);
}

void SetupPage::refreshSettings()
{
    const TavelrowConfig &config = m_model.config();
    if (m_typing->isChecked() != config.recordTyping) {
        const QSignalBlocker block(m_typing);
        m_typing->setChecked(config.recordTyping);
    }
    if (m_openEditor->isChecked() != config.openEditorWhenStopped) {
        const QSignalBlocker block(m_openEditor);
        m_openEditor->setChecked(config.openEditorWhenStopped);
    }
    int index = -1;
    for (int i = 0; i < 3; ++i) {
        if (pictureWidths[i] == config.maxImageWidth)
            index = i;
    }
    if (m_pictureSize->currentIndex() != index) {
        const QSignalBlocker block(m_pictureSize);
        m_pictureSize->setCurrentIndex(index);
    }
    m_footer->setVisible(!config.onboardingDone);
    refreshWarnings();
}

void SetupPage::refreshWarnings()
{
    const Shortcut &shortcut = m_model.config().recordShortcut;
    const bool refused = m_model.shortcutRefused();
    setTextIfDifferent(m_refused,
                       QStringLiteral("Another app already uses ") + shortcut.linuxText()
                           + QStringLiteral(". Pick a different shortcut."));
    m_refusedRow->setVisible(refused);
    const std::optional<QString> conflict =
        refused ? std::nullopt : shortcut.linuxConflictWarning();
    setTextIfDifferent(m_conflict, conflict.value_or(QString()));
    m_conflict->setVisible(conflict.has_value());
}

QString SetupPage::sizeLineText() const
{
    qint64 total = 0;
    for (const Recording &recording : m_model.recordings())
        total += m_model.store().folderSize(recording.id);
    return QString::number(m_model.recordings().size()) + QStringLiteral(" recordings · ")
        + QLocale().formattedDataSize(total, 1, QLocale::DataSizeSIFormat);
}

void SetupPage::refreshSizeLine()
{
    // Walks every recording's folder, and recordings change with every step
    // and every edit: only a page on screen does it, and reads the folders
    // again when it shows.
    if (isVisible())
        setTextIfDifferent(m_sizeLine, sizeLineText());
}

void SetupPage::allowAccessibility()
{
    // An explicit request of the user: the one place accessibility is
    // switched on. The poll picks up the answer.
    if (Permissions *permissions = m_model.ports().permissions)
        permissions->enableAccessibility();
}

void SetupPage::refreshFooterNote()
{
    // What the footer's button is about to do: the footer shows only until
    // onboarding is done, so never during a recording.
    setTextIfDifferent(
        m_footerNote,
        m_model.trayShown()
            ? QStringLiteral("Tavelrow stays in the system tray.")
            : QStringLiteral(
                "This desktop has no system tray, so closing the window quits Tavelrow."));
}

void SetupPage::finishOnboarding()
{
    m_model.editConfig([](TavelrowConfig &config) { config.onboardingDone = true; });
    // The window this page is in, whichever window has the focus.
    window()->close();
}

void SetupPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshSizeLine();
    m_poll->start();
}

void SetupPage::hideEvent(QHideEvent *event)
{
    m_poll->stop();
    QWidget::hideEvent(event);
}

} // namespace tavelrow
