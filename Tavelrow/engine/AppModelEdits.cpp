// Edits, saving, deletion and the notice line.
#include "Tavelrow/engine/AppModel.h"

#include "platform/Desktop.h"
#include "Tavelrow/engine/ErrorText.h"

#include <QDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace tavelrow {

namespace {

QString couldntSave(const QString &description)
{
    return QStringLiteral("Couldn't save: ") + description;
}

} // namespace

void AppModel::updateRecording(const QUuid &id, const std::function<void(Recording &)> &edit)
{
    const auto index = indexOfRecording(id);
    if (!index)
        return;
    Recording copy = m_recordings.at(*index);
    edit(copy);
    if (copy == m_recordings.at(*index))
        return;
    if (!acceptsSize(copy,
                     QStringLiteral("Couldn't make this change: ")
                         + ErrorText::recordingTooLarge(m_store.maxFileBytes())))
        return;
    editRecordings([&](QList<Recording> &list) { list[*index] = std::move(copy); });
    scheduleSave(id);
}

void AppModel::renameRecording(const QUuid &id, const QString &title)
{
    updateRecording(id, [&](Recording &recording) { recording.rename(title, m_clock); });
}

void AppModel::deleteSteps(const QSet<QUuid> &stepIDs, const QUuid &recordingID)
{
    const auto index = indexOfRecording(recordingID);
    if (!index)
        return;
    Recording copy = m_recordings.at(*index);
    const QList<Step> &steps = copy.steps;
    const auto doomed = [&](qsizetype i) { return stepIDs.contains(steps.at(i).id); };

    // The step that takes the selection: the first survivor at or after the
    // first deleted step, else the nearest survivor before it.
    qsizetype first = steps.size();
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (doomed(i)) {
            first = i;
            break;
        }
    }
    std::optional<QUuid> next;
    for (qsizetype i = first; i < steps.size() && !next; ++i) {
        if (!doomed(i))
            next = steps.at(i).id;
    }
    for (qsizetype i = steps.size() - 1; i >= 0 && !next; --i) {
        if (!doomed(i))
            next = steps.at(i).id;
    }

    const QStringList unusedPictures = copy.removeSteps(stepIDs, m_clock);
    editRecordings([&](QList<Recording> &list) { list[*index] = std::move(copy); });
    removePictures(recordingID, unusedPictures);
    setSelectedStep(next);
    scheduleSave(recordingID);
}

void AppModel::deleteRecording(const QUuid &id, bool quiet)
{
    if (m_liveID == id || isTakingSteps(id))
        return;
    cancelSave(id);
    editRecordings([&](QList<Recording> &list) {
        list.removeIf([&](const Recording &recording) { return recording.id == id; });
    });
    removeFolder(id);
    if (m_pane && m_pane->isRecording() && m_pane->recordingID == id)
        selectFirstRecording();
    if (!quiet)
        showNotice(QStringLiteral("Recording deleted."));
}

bool AppModel::acceptsSize(const Recording &changed, const QString &refusal)
{
    // The reader turns away a file past the limit, so such a recording
    // would be lost at the next launch; it is never written.
    if (m_store.fitsInFile(changed))
        return true;
    showNotice(refusal);
    // A view may already show the change (typed into a field, say).
    emit recordingsChanged();
    return false;
}

AppModel::PendingSave &AppModel::pendingSave(const QUuid &id)
{
    PendingSave &pending = m_saveTasks[id];
    if (!pending.timer) {
        // Owned by the model, so it dies with it and never fires afterwards.
        pending.timer = new QTimer(this);
        pending.timer->setSingleShot(true);
        // A coarse timer may fire up to 5% early; the quiet time is a minimum.
        pending.timer->setTimerType(Qt::PreciseTimer);
        connect(pending.timer, &QTimer::timeout, this, [this, id] { saveNow(id); });
    }
    return pending;
}

void AppModel::scheduleSave(const QUuid &id)
{
    PendingSave &pending = pendingSave(id);
    // The quiet time starts again with every change, so a steady stream of
    // them would put the write off for ever: the oldest unwritten change
    // sets a deadline that later ones do not move.
    if (pending.due.isForever())
        pending.due = QDeadlineTimer(m_timing.saveDeadline, Qt::PreciseTimer);
    const auto untilDue = std::chrono::duration_cast<std::chrono::milliseconds>(
        pending.due.remainingTimeAsDuration());
    pending.timer->start(std::min(m_timing.saveDelay, untilDue));
}

bool AppModel::hasPendingSave(const QUuid &id) const
{
    return m_saveTasks.count(id) > 0;
}

void AppModel::cancelSave(const QUuid &id)
{
    const auto found = m_saveTasks.find(id);
    if (found == m_saveTasks.end())
        return;
    QTimer *timer = found->second.timer;
    m_saveTasks.erase(found);
    timer->stop();
    // Possibly inside the timer's own timeout.
    timer->deleteLater();
}

std::optional<QString> AppModel::write(const Recording &recording)
{
    try {
        m_store.save(recording);
        return std::nullopt;
    } catch (const std::exception &error) {
        return ErrorText::describe(error);
    }
}

std::optional<QString> AppModel::saveRecording(const QUuid &id)
{
    const auto recording = recordingWithID(id);
    if (!recording)
        return std::nullopt;
    cancelSave(id);
    const std::optional<QString> error = write(*recording);
    // Still not on disk: kept pending, without a timer, for the next change
    // or the flush at quit to try again.
    if (error)
        pendingSave(id);
    return error;
}

void AppModel::saveNow(const QUuid &id)
{
    if (const auto error = saveRecording(id))
        showNotice(couldntSave(*error));
}

void AppModel::flushPendingSaves()
{
    QList<QUuid> pending;
    for (const auto &entry : m_saveTasks)
        pending.append(entry.first);
    for (const QUuid &id : pending) {
        if (const auto error = saveRecording(id)) {
            const QString notice = couldntSave(*error);
            showNotice(notice);
            // The program is quitting: the notice line may never be seen.
            std::fprintf(stderr, "%s\n", qUtf8Printable(notice));
        }
    }
    runRemovalsAtQuit();
}

void AppModel::showNotice(const QString &text)
{
    setLastNotice(text);
    if (!m_noticeTask) {
        m_noticeTask = new QTimer(this);
        m_noticeTask->setSingleShot(true);
        m_noticeTask->setTimerType(Qt::PreciseTimer);
        connect(m_noticeTask, &QTimer::timeout, this, [this] { setLastNotice(std::nullopt); });
    }
    m_noticeTask->start(m_timing.noticeLifetime);
}

void AppModel::revealRecordingsFolder()
{
    const QString root = m_store.root();
    // Made with the default permissions: the user asked to see this folder.
    QDir().mkpath(root);
    if (Desktop *desktop = m_ports.desktop)
        desktop->reveal(root);
}

} // namespace tavelrow
