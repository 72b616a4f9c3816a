#include "Tavelrow/engine/AppModel.h"

#include "Tavelrow/engine/AppPaths.h"
#include "Tavelrow/engine/ports/HotkeyPort.h"
#include "platform/Permissions.h"
#include "TavelrowKit/ConfigFile.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace tavelrow {

namespace {

// Stores `value` and runs `changed` only when it differs from what was there.
template <typename T, typename Signal>
void assign(T &field, const T &value, AppModel *model, Signal changed)
{
    const bool differs = !(field == value);
    field = value;
    if (differs)
        emit(model->*changed)();
}

} // namespace

AppModel &AppModel::shared()
{
    // Deliberately never deleted: the model outlives every window and timer
    // and must not be torn down after the application object.
    static AppModel *const model = new AppModel;
    return *model;
}

AppModel::AppModel(const QString &storeRoot, const QString &configPath, QObject *parent)
    : QObject(parent)
    , m_store(storeRoot.isEmpty() ? AppPaths::storeRoot() : storeRoot)
    , m_configPath(configPath)
    , m_clock(systemClock())
{
}

AppModel::~AppModel() = default;

void AppModel::setPorts(const Ports &ports)
{
    m_ports = ports;
}

void AppModel::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void AppModel::setTiming(const Timing &timing)
{
    m_timing = timing;
}

void AppModel::setRecordingFileLimit(qint64 bytes)
{
    m_store = RecordingStore(m_store.root(), bytes);
}

// --- Observed fields -------------------------------------------------------

void AppModel::setConfig(const TavelrowConfig &config)
{
    const TavelrowConfig old = m_config;
    assign(m_config, config, this, &AppModel::configChanged);
    configDidChange(old);
}

void AppModel::editConfig(const std::function<void(TavelrowConfig &)> &edit)
{
    const TavelrowConfig old = m_config;
    edit(m_config);
    emit configChanged();
    configDidChange(old);
}

void AppModel::setRecordings(const QList<Recording> &recordings)
{
    assign(m_recordings, recordings, this, &AppModel::recordingsChanged);
}

void AppModel::editRecordings(const std::function<void(QList<Recording> &)> &edit)
{
    edit(m_recordings);
    emit recordingsChanged();
}

void AppModel::setPane(const std::optional<Pane> &pane)
{
    const std::optional<Pane> old = m_pane;
    assign(m_pane, pane, this, &AppModel::paneChanged);
    if (!(old == m_pane))
        setDrawing(false);
}

void AppModel::setSelectedStep(const std::optional<QUuid> &step)
{
    assign(m_selectedStep, step, this, &AppModel::selectedStepChanged);
}

void AppModel::setDrawing(bool drawing)
{
    assign(m_drawing, drawing, this, &AppModel::drawingChanged);
}

void AppModel::setIsRecording(bool recording)
{
    assign(m_isRecording, recording, this, &AppModel::isRecordingChanged);
}

void AppModel::setLiveID(const std::optional<QUuid> &id)
{
    assign(m_liveID, id, this, &AppModel::liveIDChanged);
}

void AppModel::setAccessibility(bool granted)
{
    assign(m_accessibility, granted, this, &AppModel::accessibilityChanged);
}

void AppModel::setScreenRecording(bool granted)
{
    assign(m_screenRecording, granted, this, &AppModel::screenRecordingChanged);
}

void AppModel::setShortcutRefused(bool refused)
{
    assign(m_shortcutRefused, refused, this, &AppModel::shortcutRefusedChanged);
}

void AppModel::setLastNotice(const std::optional<QString> &notice)
{
    assign(m_lastNotice, notice, this, &AppModel::lastNoticeChanged);
}

void AppModel::setExporting(bool exporting)
{
    assign(m_exporting, exporting, this, &AppModel::exportingChanged);
}

void AppModel::setTrayShown(bool shown)
{
    assign(m_trayShown, shown, this, &AppModel::trayShownChanged);
}

// --- State, start-up and permissions ---------------------------------------

QString AppModel::configFileURL() const
{
    return m_configPath.isEmpty() ? AppPaths::configFile() : m_configPath;
}

Date AppModel::now() const
{
    return m_clock();
}

void AppModel::loadAtLaunch()
{
    const QString configPath = configFileURL();
    if (QFileInfo::exists(configPath))
        setConfig(ConfigFile::load(configPath));
    setRecordings(m_store.loadAll());
    // A program that died between writing a step's picture and saving the
    // step left that picture behind with no step to show it.
    for (const Recording &recording : std::as_const(m_recordings))
        m_store.removeUnusedImages(recording);
    refreshPermissions();
    registerShortcut();
    selectFirstRecording();
}

void AppModel::selectFirstRecording()
{
    if (m_recordings.isEmpty()) {
        setPane(Pane::setup());
        setSelectedStep(std::nullopt);
        return;
    }
    const Recording &first = m_recordings.first();
    setPane(Pane::recording(first.id));
    setSelectedStep(first.steps.isEmpty() ? std::nullopt : std::optional(first.steps.first().id));
}

void AppModel::refreshPermissions()
{
    Permissions *permissions = m_ports.permissions;
    setAccessibility(permissions && permissions->accessibilityEnabled());
    setScreenRecording(permissions && permissions->screenCaptureAllowed());
}

void AppModel::configDidChange(const TavelrowConfig &old)
{
    if (m_config == old)
        return;
    if (m_config.recordShortcut != old.recordShortcut)
        registerShortcut();
    try {
        ConfigFile::save(m_config, configFileURL());
    } catch (const std::exception &) {
        // The settings in memory keep the change; the next change writes again.
    }
}

void AppModel::registerShortcut()
{
    bool registered = false;
    if (HotkeyPort *hotkey = m_ports.hotkey) {
        const Shortcut &shortcut = m_config.recordShortcut;
        QPointer<AppModel> model(this);
        // A shortcut that stops working later is as good as refused.
        hotkey->setLostHandler([model] {
            if (model)
                model->setShortcutRefused(true);
        });
        registered = hotkey->registerHotkey(
            shortcut.keyCode, quint32(shortcut.modifiers.rawValue), [model] {
                if (model)
                    model->toggleRecording();
            });
    }
    setShortcutRefused(!registered);
}

std::optional<Recording> AppModel::recordingWithID(const QUuid &id) const
{
    if (const auto index = indexOfRecording(id))
        return m_recordings.at(*index);
    return std::nullopt;
}

std::optional<qsizetype> AppModel::indexOfRecording(const QUuid &id) const
{
    for (qsizetype i = 0; i < m_recordings.size(); ++i) {
        if (m_recordings.at(i).id == id)
            return i;
    }
    return std::nullopt;
}

int AppModel::liveStepCount() const
{
    if (!m_liveID)
        return 0;
    const auto index = indexOfRecording(*m_liveID);
    return index ? int(m_recordings.at(*index).steps.size()) : 0;
}

QString AppModel::statusLine() const
{
    if (m_isRecording) {
        const int count = liveStepCount();
        return QStringLiteral("Recording · ")
            + (count == 1 ? QStringLiteral("1 step") : QString::number(count) + QStringLiteral(" steps"));
    }
    if (m_accessibility && m_screenRecording) {
        return QStringLiteral("Ready · press ") + m_config.recordShortcut.linuxText()
            + QStringLiteral(" to record");
    }
    return QStringLiteral("Not set up yet");
}

std::optional<Recording> AppModel::shownRecording() const
{
    if (m_pane && m_pane->isRecording())
        return recordingWithID(m_pane->recordingID);
    return std::nullopt;
}

} // namespace tavelrow
