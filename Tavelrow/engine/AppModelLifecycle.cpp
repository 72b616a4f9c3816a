// Starting, stopping and discarding recordings, and the steps arriving for
// them.
#include "Tavelrow/engine/AppModel.h"

#include "Tavelrow/engine/WindowOpener.h"
#include "Tavelrow/engine/ports/RecorderPort.h"

#include <QPointer>

#include <algorithm>
#include <limits>

namespace tavelrow {

void AppModel::toggleRecording()
{
    if (m_isRecording)
        stopRecording();
    else
        startRecording();
}

void AppModel::startRecording()
{
    if (m_isRecording)
        return;
    refreshPermissions();
    if (!m_accessibility || !m_screenRecording) {
        setPane(Pane::setup());
        openMainWindow();
        showNotice(QStringLiteral("Allow Accessibility and Screen Recording first: Setup explains both."));
        return;
    }
    editConfig([](TavelrowConfig &config) { config.onboardingDone = true; });

    const Date created = now();
    const Recording recording(QUuid::createUuid(), Recording::defaultTitle(created), created);
    const QUuid id = recording.id;
    editRecordings([&](QList<Recording> &list) { list.prepend(recording); });
    setLiveID(id);
    m_takingSteps[id] = std::nullopt;

    RecorderPort *recorder = m_ports.recorder;
    bool started = false;
    if (recorder) {
        // Each handler is bound to this recording: the recorder's jobs keep
        // the handlers they were queued with, so pictures of an earlier
        // recording still being taken never land in this one.
        QPointer<AppModel> model(this);
        // A hand-edited file may hold any number; 0 or less means no cap.
        const int width = int(std::clamp<qint64>(m_config.maxImageWidth, 0, std::numeric_limits<int>::max()));
        recorder->configure(
            width,
            m_config.recordTyping,
            [model, id](Step step, std::optional<QByteArray> png) {
                if (model)
                    model->appendStep(id, std::move(step), png);
            },
            [model, id](Date secondClick) {
                if (model)
                    model->applyDoubleClick(id, secondClick);
            });
        started = recorder->start();
    }
    if (!started) {
        m_takingSteps.erase(id);
        editRecordings([&](QList<Recording> &list) {
            list.removeIf([&](const Recording &r) { return r.id == id; });
        });
        setLiveID(std::nullopt);
        showNotice(QStringLiteral("Couldn't start recording. Check Setup."));
        return;
    }
    setIsRecording(true);
    setPane(Pane::recording(id));
    setSelectedStep(std::nullopt);
    showNotice(QStringLiteral("Recording. Do the task, then press ") + m_config.recordShortcut.linuxText()
               + QStringLiteral(" or choose Stop from the tray menu."));
}

void AppModel::stopRecording(std::optional<Date> menuOpened)
{
    if (!m_isRecording)
        return;
    if (RecorderPort *recorder = m_ports.recorder)
        recorder->stop();
    setIsRecording(false);
    // The recording being finished, whatever is started after this.
    const std::optional<QUuid> id = m_liveID;
    if (!id)
        return;
    if (menuOpened) {
        m_takingSteps[*id] = menuOpened;
        dropStepsFrom(*id, *menuOpened);
    }
    QPointer<AppModel> model(this);
    const auto finish = [model, id = *id] {
        if (model)
            model->finishRecording(id);
    };
    if (RecorderPort *recorder = m_ports.recorder)
        recorder->afterQueuedJobs(finish);
    else
        finish();
}

void AppModel::finishRecording(const QUuid &id)
{
    m_takingSteps.erase(id);
    if (m_liveID == id)
        setLiveID(std::nullopt);
    const std::optional<Recording> recording = recordingWithID(id);
    if (!recording || recording->steps.isEmpty()) {
        deleteRecording(id, true);
        showNotice(QStringLiteral("Nothing was recorded: no clicks or typing in other apps."));
        return;
    }
    saveNow(id);
    showNotice(QStringLiteral("Recorded ") + recording->stepCountText() + QStringLiteral("."));
    if (m_config.openEditorWhenStopped) {
        setPane(Pane::recording(id));
        setSelectedStep(recording->steps.first().id);
        openMainWindow();
    }
}

void AppModel::discardRecording()
{
    if (!m_isRecording || !m_liveID)
        return;
    const QUuid id = *m_liveID;
    if (RecorderPort *recorder = m_ports.recorder)
        recorder->stop();
    setIsRecording(false);
    setLiveID(std::nullopt);
    // From here on its late steps are dropped without writing their pictures.
    m_takingSteps.erase(id);
    QPointer<AppModel> model(this);
    const auto remove = [model, id] {
        if (!model)
            return;
        model->deleteRecording(id, true);
        model->showNotice(QStringLiteral("Recording discarded."));
    };
    if (RecorderPort *recorder = m_ports.recorder)
        recorder->afterQueuedJobs(remove);
    else
        remove();
}

bool AppModel::isTakingSteps(const QUuid &recordingID) const
{
    return m_takingSteps.count(recordingID) > 0;
}

bool AppModel::accepts(const QUuid &id, Date date) const
{
    const auto found = m_takingSteps.find(id);
    if (found == m_takingSteps.end())
        return false;
    const std::optional<Date> &droppedFrom = found->second;
    return !droppedFrom || date < *droppedFrom;
}

void AppModel::appendStep(const QUuid &recordingID, Step step, const std::optional<QByteArray> &png)
{
    if (!accepts(recordingID, step.date))
        return;
    const auto index = indexOfRecording(recordingID);
    if (!index)
        return;
    if (png) {
        try {
            step.image = m_store.saveImage(*png, recordingID, step.id);
        } catch (const std::exception &) {
            // The step is kept without its picture.
            step.image.reset();
        }
    }
    const Date arrived = now();
    editRecordings([&](QList<Recording> &list) {
        Recording &recording = list[*index];
        recording.steps.append(std::move(step));
        recording.updated = arrived;
    });
    scheduleSave(recordingID);
}

void AppModel::applyDoubleClick(const QUuid &recordingID, Date secondClick)
{
    if (!accepts(recordingID, secondClick))
        return;
    updateRecording(recordingID, [&](Recording &recording) { recording.mergeDoubleClick(secondClick, m_clock); });
}

void AppModel::dropStepsFrom(const QUuid &id, Date from)
{
    const auto index = indexOfRecording(id);
    if (!index)
        return;
    QSet<QUuid> late;
    for (const Step &step : m_recordings.at(*index).steps) {
        if (step.date >= from)
            late.insert(step.id);
    }
    if (late.isEmpty())
        return;
    Recording copy = m_recordings.at(*index);
    const QStringList unusedPictures = copy.removeSteps(late, m_clock);
    editRecordings([&](QList<Recording> &list) { list[*index] = std::move(copy); });
    removePictures(id, unusedPictures);
    if (m_selectedStep && late.contains(*m_selectedStep))
        setSelectedStep(std::nullopt);
    scheduleSave(id);
}

} // namespace tavelrow
