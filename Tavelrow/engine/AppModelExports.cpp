// Export runs, and the file removals that wait for them.
#include "Tavelrow/engine/AppModel.h"

#include "platform/Desktop.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace tavelrow {

void AppModel::setExportChooser(ExportChooser chooser)
{
    m_exportChooser = std::move(chooser);
}

void AppModel::exportRecording(ExportFormat format, QUuid id)
{
    const std::optional<Recording> recording = recordingWithID(id);
    if (!recording)
        return;
    saveNow(id);
    if (!m_exportChooser)
        return;
    // The dialog waits for the user while the tray, the shortcut and timers
    // go on: the recording may be deleted or discarded before the answer.
    const std::optional<QString> destination = m_exportChooser(ExportPanel::forExport(format, *recording));
    if (!destination || destination->isEmpty())
        return;
    if (!indexOfRecording(id)) {
        showNotice(QStringLiteral("Couldn't export: the recording was deleted."));
        return;
    }

    // The worker gets copies: the recording as it was when the command came,
    // so edits made while it runs do not reach this export.
    const int number = ++m_exportsStarted;
    const auto written = std::make_shared<std::latch>(1);
    m_exports.emplace(number, RunningExport{id, written});
    setExporting(true);
    QtConcurrent::run([store = m_store, recording = *recording, format, destination = *destination, written] {
        const ExportOutcome outcome = runExportCaught(store, recording, format, destination);
        written->count_down();
        return outcome;
    }).then(this, [this, number](const ExportOutcome &outcome) { exportDidFinish(number, outcome); });
}

int AppModel::runningExports(const QUuid &id) const
{
    int count = 0;
    for (const auto &entry : m_exports) {
        if (entry.second.recordingID == id)
            ++count;
    }
    return count;
}

void AppModel::exportDidFinish(int number, const ExportOutcome &outcome)
{
    const auto found = m_exports.find(number);
    if (found == m_exports.end())
        return;
    const QUuid id = found->second.recordingID;
    m_exports.erase(found);
    setExporting(!m_exports.empty());
    runDeferredRemovals(id);
    // The run's pictures and buffers are freed on the threads that made
    // them, the last ones just after the outcome came back.
    giveBackFreedMemory();

    if (!outcome.written) {
        showNotice(QStringLiteral("Couldn't export: ") + outcome.error);
        return;
    }
    if (Desktop *desktop = m_ports.desktop)
        desktop->reveal(*outcome.written);
    showNotice(QStringLiteral("Exported ") + QFileInfo(*outcome.written).fileName() + QStringLiteral("."));
}

void AppModel::removePictures(const QUuid &id, const QStringList &names)
{
    if (names.isEmpty())
        return;
    if (runningExports(id) > 0) {
        m_deferredRemovals[id].pictures << names;
        return;
    }
    m_store.removeImages(names, id);
}

void AppModel::removeFolder(const QUuid &id)
{
    if (runningExports(id) > 0) {
        m_deferredRemovals[id].folder = true;
        return;
    }
    try {
        m_store.deleteRecording(id);
    } catch (const std::exception &) {
        // The folder may stay on disk; the recording is gone from the list.
    }
}

void AppModel::runDeferredRemovals(const QUuid &id)
{
    if (runningExports(id) > 0)
        return;
    const auto found = m_deferredRemovals.find(id);
    if (found == m_deferredRemovals.end())
        return;
    const DeferredRemoval removal = found->second;
    m_deferredRemovals.erase(found);
    removePictures(id, removal.pictures);
    if (removal.folder)
        removeFolder(id);
}

void AppModel::runRemovalsAtQuit()
{
    // An export that holds back a removal is let finish first, so it does
    // not lose pictures under it; any other export is not waited for.
    for (const auto &entry : m_exports) {
        if (m_deferredRemovals.count(entry.second.recordingID) > 0)
            entry.second.written->wait();
    }
    const auto removals = std::exchange(m_deferredRemovals, {});
    for (const auto &[id, removal] : removals) {
        m_store.removeImages(removal.pictures, id);
        if (removal.folder) {
            try {
                m_store.deleteRecording(id);
            } catch (const std::exception &) {
                // Quitting: nothing left to tell.
            }
        }
    }
}

} // namespace tavelrow
