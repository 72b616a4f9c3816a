#include "Tavelrow/ui/app/TrayMenu.h"

#include "Tavelrow/engine/AppModel.h"
#include "Tavelrow/engine/WindowOpener.h"
#include "Tavelrow/ui/app/AppActions.h"
#include "Tavelrow/ui/pieces/Style.h"

#include <QAction>
#include <QEvent>
#include <QMenu>

#include <utility>

namespace tavelrow {

TrayMenu::TrayMenu(AppModel &model, AppActions &actions, PressMoment pressMoment, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_pressMoment(std::move(pressMoment))
    , m_menu(new QMenu)
{
    m_menu->setObjectName(QStringLiteral("trayMenu"));
    m_menu->installEventFilter(this);
    colourTextLines();
    // Text lines: shown, never chosen. Disabled, so that neither the pointer
    // nor the keys stop on them; colourTextLines keeps them readable.
    m_status = m_menu->addAction(QString());
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setEnabled(false);
    m_notice = m_menu->addAction(QString());
    m_notice->setObjectName(QStringLiteral("notice"));
    m_notice->setEnabled(false);
    m_menu->addSeparator();

    m_stop = m_menu->addAction(QString());
    m_stop->setObjectName(QStringLiteral("stopRecording"));
    m_discard = m_menu->addAction(QStringLiteral("Discard This Recording"));
    m_discard->setObjectName(QStringLiteral("discardRecording"));
    m_start = m_menu->addAction(QString());
    m_start->setObjectName(QStringLiteral("startRecording"));
    m_menu->addSeparator();

    m_recent = new QMenu(QStringLiteral("Recent Recordings"), m_menu);
    m_recent->setObjectName(QStringLiteral("recentRecordings"));
    m_menu->addMenu(m_recent);
    m_menu->addAction(actions.openMain);
    m_menu->addAction(actions.openSetup);
    m_menu->addAction(actions.openHelp);
    m_menu->addSeparator();
    m_menu->addAction(actions.checkForUpdates);
    m_menu->addAction(actions.moreApps);
    m_menu->addSeparator();
    m_menu->addAction(actions.quit);

    // A row chosen in a menu that stayed open while the state changed may
    // no longer fit: Stop or Discard of a recording that has stopped (or
    // of one started since, which the menu never showed), Start once one
    // runs.
    connect(m_stop, &QAction::triggered, this, [this] {
        if (stopRowFits())
            m_model.stopRecording(m_openedAt);
    });
    connect(m_discard, &QAction::triggered, this, [this] {
        if (stopRowFits())
            m_model.discardRecording();
    });
    connect(m_start, &QAction::triggered, this, [this] {
        if (!m_rowsRecording)
            m_model.startRecording();
    });
    connect(m_menu, &QMenu::aboutToShow, this, &TrayMenu::aboutToShow);
    connect(m_menu, &QMenu::aboutToHide, this, &TrayMenu::aboutToHide);

    for (auto changed : {&AppModel::isRecordingChanged, &AppModel::recordingsChanged,
                         &AppModel::liveIDChanged, &AppModel::accessibilityChanged,
                         &AppModel::screenRecordingChanged, &AppModel::configChanged,
                         &AppModel::lastNoticeChanged})
        connect(&model, changed, this, &TrayMenu::updateState);
    connect(&model, &AppModel::recordingsChanged, this, &TrayMenu::updateRecent);
    updateState();
    updateRecent();
}

TrayMenu::~TrayMenu()
{
    delete m_menu;
}

bool TrayMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_menu) {
        switch (event->type()) {
        case QEvent::PaletteChange:
        case QEvent::ApplicationPaletteChange:
            colourTextLines();
            break;
        case QEvent::Show:
            // A text line that gets shorter while the menu is open (a
            // notice cleared) must not narrow it away from the pointer.
            m_menu->setMinimumWidth(m_menu->width());
            break;
        case QEvent::Hide:
            m_menu->setMinimumWidth(0);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TrayMenu::colourTextLines()
{
    // The menu's only disabled items are its two text lines: a style draws
    // them faint (under 2:1 on white), as for a command that can't be
    // chosen. They are given the quieter text colour of the pages instead,
    // made readable on the menu's own background, which styles draw from
    // the base colour a little lightened.
    QPalette colours = m_menu->palette();
    const QColor base = colours.color(QPalette::Active, QPalette::Base);
    const QColor text = Style::readable(
        Style::secondaryText(colours),
        {base.lighter(108), base, colours.color(QPalette::Active, QPalette::Window)});
    // Some styles etch disabled text with a second copy in the light colour,
    // which blurs it on a dark menu: that copy is left out.
    const QColor etch(Qt::transparent);
    if (colours.color(QPalette::Disabled, QPalette::Text) == text
        && colours.color(QPalette::Disabled, QPalette::WindowText) == text
        && colours.color(QPalette::Disabled, QPalette::ButtonText) == text
        && colours.color(QPalette::Disabled, QPalette::Light) == etch)
        return;
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        colours.setColor(QPalette::Disabled, role, text);
    colours.setColor(QPalette::Disabled, QPalette::Light, etch);
    m_menu->setPalette(colours);
}

void TrayMenu::aboutToShow()
{
    // What changed while it was last open shows now, also when its closing
    // went unreported (a tray host that draws the menu itself may not say).
    m_open = false;
    catchUp();
    m_open = true;
    const Date shown = m_model.now();
    const std::optional<Date> press = m_pressMoment ? m_pressMoment() : std::nullopt;
    // The press that opened the menu, when one came just before; a press
    // taken in after this moment is dropped by the moment itself.
    if (press && *press <= shown && shown.secondsSinceReference - press->secondsSinceReference <= openingPressWindow)
        m_openedAt = press;
    else
        m_openedAt = shown;
}

void TrayMenu::aboutToHide()
{
    m_open = false;
    // Not at once: Qt hides the menu before it runs the chosen row, which
    // must still be there then.
    QMetaObject::invokeMethod(this, &TrayMenu::catchUp, Qt::QueuedConnection);
}

void TrayMenu::catchUp()
{
    if (m_open)
        return;
    if (std::exchange(m_rowsStale, false))
        showRows();
    if (std::exchange(m_recentStale, false))
        updateRecent();
}

void TrayMenu::updateState()
{
    const QString shortcut = m_model.config().recordShortcut.linuxText();
    m_status->setText(AppActions::menuText(m_model.statusLine()));
    const std::optional<QString> &notice = m_model.lastNotice();
    m_notice->setText(notice ? AppActions::menuText(*notice) : QString());
    m_stop->setText(AppActions::menuText(QStringLiteral("Stop Recording  ") + shortcut));
    m_start->setText(AppActions::menuText(QStringLiteral("Start Recording  ") + shortcut));
    if (m_open)
        m_rowsStale = true;
    else
        showRows();
}

void TrayMenu::showRows()
{
    const bool recording = m_model.isRecording();
    m_rowsRecording = recording;
    m_rowsLiveID = recording ? m_model.liveID() : std::nullopt;
    m_notice->setVisible(m_model.lastNotice().has_value());
    m_stop->setVisible(recording);
    m_discard->setVisible(recording);
    m_start->setVisible(!recording);
}

bool TrayMenu::stopRowFits() const
{
    return m_rowsRecording && m_model.isRecording() && m_model.liveID() == m_rowsLiveID;
}

void TrayMenu::updateRecent()
{
    if (m_open) {
        m_recentStale = true;
        return;
    }
    m_recent->clear();
    const QList<Recording> &recordings = m_model.recordings();
    for (qsizetype i = 0; i < recordings.size() && i < recentLimit; ++i) {
        const Recording &recording = recordings.at(i);
        QAction *item = m_recent->addAction(AppActions::menuText(
            recording.displayTitle() + QStringLiteral(" (") + recording.stepCountText() + QLatin1Char(')')));
        const QUuid id = recording.id;
        connect(item, &QAction::triggered, this, [this, id] {
            const std::optional<Recording> chosen = m_model.recordingWithID(id);
            if (!chosen)
                return;
            m_model.setPane(Pane::recording(id));
            m_model.setSelectedStep(chosen->steps.isEmpty() ? std::nullopt
                                                            : std::optional(chosen->steps.first().id));
            openMainWindow();
        });
    }
    m_recent->menuAction()->setVisible(!recordings.isEmpty());
}

} // namespace tavelrow
