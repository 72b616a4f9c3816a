// Starting, stopping and discarding recordings, and the steps arriving for
// them.
#include "Tavelrow/engine/AppModel.h"

#include "Tavelrow/engine/ErrorText.h"
#include "Tavelrow/engine/WindowOpener.h"
#include "Tavelrow/engine/ports/RecorderPort.h"
#include "TavelrowKit/FileError.h"
#include "TavelrowKit/Imaging.h"

#include <QPointer>

#include <algorithm>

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
    m_stepTargets.push_back(StepTarget{id, true, std::nullopt, 0, {}});

    RecorderPort *recorder = m_ports.recorder;
    bool started = false;
    if (recorder) {
        QPointer<AppModel> model(this);
        // No picture wider than the program reads back: a hand-edited file
        // may hold any number, and 0 or less (no cap) or more than that
        // width gives that width.
        const qint64 wanted = m_config.maxImageWidth;
        const int width = wanted > 0 && wanted < Imaging::widestPicture ? int(wanted) : Imaging::widestPicture;
        recorder->configure(
            width, m_config.recordTyping,
            [model](Step step, std::optional<QByteArray> png) {
                if (model)
                    model->appendStep(std::move(step), png);
            },
            [model](Date secondClick) {
                if (model)
                    model->applyDoubleClick(secondClick);
            });
        started = recorder->start();
    }
    if (!started) {
        dropStepTarget(id);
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
    // Where to stop besides the shortcut: the tray menu, or without a tray
    // the window's record button, which is the one thing always there.
    showNotice(QStringLiteral("Recording. Do the task, then press ")
               + m_config.recordShortcut.linuxText()
               + (m_trayShown ? QStringLiteral(" or choose Stop from the tray menu.")
                              : QStringLiteral(" or Stop Recording in the Tavelrow window.")));
    // On disk from the start, so a program that dies later leaves a
    // recording to put its steps in; a failure replaces the notice above.
    saveNow(id);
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
        for (StepTarget &target : m_stepTargets) {
            if (target.id == *id)
                target.droppedFrom = menuOpened;
        }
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
    int lostPictures = 0;
    QString pictureError;
    for (const StepTarget &target : m_stepTargets) {
        if (target.id == id) {
            lostPictures = target.lostPictures;
            pictureError = target.pictureError;
        }
    }
    dropStepTarget(id);
    if (m_liveID == id)
        setLiveID(std::nullopt);
    const std::optional<Recording> recording = recordingWithID(id);
    if (!recording || recording->steps.isEmpty()) {
        deleteRecording(id, true);
        showNotice(QStringLiteral("Nothing was recorded: no clicks or typing in other apps."));
        return;
    }
    // One notice that says what did not reach the disk: a success notice
    // must not cover a failure.
    QString notice = QStringLiteral("Recorded ") + recording->stepCountText();
    if (const std::optional<QString> error = saveRecording(id))
        notice += QStringLiteral(", but the recording couldn't be saved: ") + *error;
    if (lostPictures > 0) {
        notice += lostPictures == 1
            ? QStringLiteral("; 1 picture couldn't be saved: ")
            : QStringLiteral("; %1 pictures couldn't be saved: ").arg(lostPictures);
        notice += pictureError;
    }
    showNotice(notice + QStringLiteral("."));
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
    for (StepTarget &target : m_stepTargets) {
        if (target.id == id)
            target.takesSteps = false;
    }
    QPointer<AppModel> model(this);
    const auto remove = [model, id] {
        if (!model)
            return;
        model->dropStepTarget(id);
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
    return std::any_of(m_stepTargets.begin(), m_stepTargets.end(), [&](const StepTarget &target) {
        return target.id == recordingID && target.takesSteps;
    });
}

void AppModel::notePictureLost(const QUuid &id, const QString &reason)
{
    for (StepTarget &target : m_stepTargets) {
        if (target.id == id) {
            ++target.lostPictures;
            target.pictureError = reason;
        }
    }
}

void AppModel::dropStepTarget(const QUuid &id)
{
    std::erase_if(m_stepTargets, [&](const StepTarget &target) { return target.id == id; });
}

std::optional<QUuid> AppModel::stepTarget(Date date) const
{
    if (m_stepTargets.empty())
        return std::nullopt;
    const StepTarget &target = m_stepTargets.front();
    if (!target.takesSteps || (target.droppedFrom && date >= *target.droppedFrom))
        return std::nullopt;
    return target.id;
}

void AppModel::appendStep(Step step, const std::optional<QByteArray> &png)
{
    const std::optional<QUuid> recordingID = stepTarget(step.date);
    if (!recordingID)
        return;
    const auto index = indexOfRecording(*recordingID);
    if (!index)
        return;
    if (png)
        step.image = RecordingStore::imageFileName(step.id);
    Recording grown = m_recordings.at(*index);
    grown.steps.append(step);
    if (!acceptsSize(grown,
                     QStringLiteral("Couldn't add the step: ")
                         + ErrorText::recordingTooLarge(m_store.maxFileBytes())))
        return;
    if (png) {
        try {
            step.image = m_store.saveImage(*png, *recordingID, step.id);
        } catch (const std::exception &error) {
            // The step is kept without its picture, and so without the
            // click point that marked a place in it; the stop notice says so.
            step.image.reset();
            step.click.reset();
            const auto *fileError = dynamic_cast<const FileError *>(&error);
            notePictureLost(*recordingID,
                            fileError ? fileError->reason() : ErrorText::describe(error));
            m_unsavedPictures.insert(step.id);
        }
    }
    const Date arrived = now();
    editRecordings([&](QList<Recording> &list) {
        Recording &recording = list[*index];
        recording.steps.append(std::move(step));
        recording.updated = arrived;
    });
    scheduleSave(*recordingID);
}

void AppModel::applyDoubleClick(Date secondClick)
{
    const std::optional<QUuid> recordingID = stepTarget(secondClick);
    if (!recordingID)
        return;
    updateRecording(*recordingID, [&](Recording &recording) { recording.mergeDoubleClick(secondClick, m_clock); });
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
