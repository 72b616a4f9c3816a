#pragma once

#include "Tavelrow/engine/ExportPanel.h"
#include "Tavelrow/engine/ExportRun.h"
#include "Tavelrow/engine/NoPictureReason.h"
#include "Tavelrow/engine/Pane.h"
#include "TavelrowKit/Date.h"
#include "TavelrowKit/ExportFormat.h"
#include "TavelrowKit/Recording.h"
#include "TavelrowKit/RecordingStore.h"
#include "TavelrowKit/TavelrowConfig.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <chrono>
#include <deque>
#include <functional>
#include <latch>
#include <map>
#include <memory>
#include <optional>

class QTimer;

namespace tavelrow {

class Desktop;
class FreedMemory;
class HotkeyPort;
class Permissions;
class RecorderPort;

// The one application model: settings, recordings, what the main window
// shows, recording state, permissions, saving and the notice line. Lives on
// the GUI thread for the whole process; views read its properties, listen to
// their change signals and call its operations, and never write files.
//
// Setters store every value but signal only when it differs from the stored
// one. Changes made in place to the settings or the recording list always
// signal.
class AppModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavelrow::TavelrowConfig config READ config WRITE setConfig NOTIFY configChanged)
    Q_PROPERTY(QList<tavelrow::Recording> recordings READ recordings WRITE setRecordings NOTIFY recordingsChanged)
    Q_PROPERTY(std::optional<tavelrow::Pane> pane READ pane WRITE setPane NOTIFY paneChanged)
    Q_PROPERTY(std::optional<QUuid> selectedStep READ selectedStep WRITE setSelectedStep NOTIFY selectedStepChanged)
    Q_PROPERTY(bool drawing READ drawing WRITE setDrawing NOTIFY drawingChanged)
    Q_PROPERTY(bool isRecording READ isRecording WRITE setIsRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(std::optional<QUuid> liveID READ liveID WRITE setLiveID NOTIFY liveIDChanged)
    Q_PROPERTY(bool accessibility READ accessibility WRITE setAccessibility NOTIFY accessibilityChanged)
    Q_PROPERTY(bool screenRecording READ screenRecording WRITE setScreenRecording NOTIFY screenRecordingChanged)
    Q_PROPERTY(bool shortcutRefused READ shortcutRefused WRITE setShortcutRefused NOTIFY shortcutRefusedChanged)
    Q_PROPERTY(std::optional<QString> lastNotice READ lastNotice WRITE setLastNotice NOTIFY lastNoticeChanged)
    Q_PROPERTY(bool exporting READ exporting WRITE setExporting NOTIFY exportingChanged)
    Q_PROPERTY(bool trayShown READ trayShown WRITE setTrayShown NOTIFY trayShownChanged)

public:
    // The services the model drives. Any of them may be missing until the
    // application wires them up; a missing one does nothing (and a missing
    // permissions check or hot key counts as refused).
    struct Ports {
        RecorderPort *recorder = nullptr;
        HotkeyPort *hotkey = nullptr;
        Permissions *permissions = nullptr;
        Desktop *desktop = nullptr;
        FreedMemory *memory = nullptr;
    };

    struct Timing {
        // Quiet time after the last change of a recording before it is written.
        std::chrono::milliseconds saveDelay{600};
        // How long a notice stays after the last one was shown.
        std::chrono::milliseconds noticeLifetime{6000};
        // The longest a change waits to be written while more keep coming
        // (steps arriving faster than the quiet time, say).
        std::chrono::milliseconds saveDeadline{1000};
        // Quiet time after much was freed (the window closed, an export
        // ended) before the memory is given back: the window's widgets and
        // an export's worker threads let go of theirs a moment later.
        std::chrono::milliseconds freedMemoryDelay{1000};
    };

    // Before inserting a picture, a cache holding this many or more is emptied.
    static constexpr int imageCacheLimit = 81;
    // ...and so is one whose pictures would take more than this with the new
    // one. The editor shows one picture at a time and its thumbnails are
    // made apart, so this only spares decoding again when the user goes
    // back and forth: 64 MB hold the last four 2400 x 1500 pictures (the
    // default picture size) or ten 1600 x 1000 ones, and keep the program
    // within about 200 MB while the editor shows a long recording. A single
    // larger picture is still kept while it is the newest.
    static constexpr qsizetype imageCacheBytes = qsizetype(64) << 20;

    // The program's model, built on first use with the default locations.
    // Never destroyed: it lives as long as the process.
    static AppModel &shared();

    // A store rooted at `storeRoot`; `configPath` names config.json. Empty
    // texts stand for the default locations (AppPaths), the settings path
    // being worked out again at each use. Touches no file.
    explicit AppModel(const QString &storeRoot = {}, const QString &configPath = {},
                      QObject *parent = nullptr);
    ~AppModel() override;

    void setPorts(const Ports &ports);
    const Ports &ports() const { return m_ports; }
    void setClock(Clock clock);
    void setTiming(const Timing &timing);
    // The largest recording.json the store writes and reads; the store's
    // own limit unless set.
    void setRecordingFileLimit(qint64 bytes);

    // --- Observed fields -------------------------------------------------

    const TavelrowConfig &config() const { return m_config; }
    // Runs configDidChange with the previous value afterwards.
    void setConfig(const TavelrowConfig &config);
    // Changes the settings in place: always signals, then runs
    // configDidChange with the value from before the edit.
    void editConfig(const std::function<void(TavelrowConfig &)> &edit);

    // Newest first.
    const QList<Recording> &recordings() const { return m_recordings; }
    void setRecordings(const QList<Recording> &recordings);

    const std::optional<Pane> &pane() const { return m_pane; }
    // Leaving a pane for a different one turns box drawing off.
    void setPane(const std::optional<Pane> &pane);

    const std::optional<QUuid> &selectedStep() const { return m_selectedStep; }
    void setSelectedStep(const std::optional<QUuid> &step);

    bool drawing() const { return m_drawing; }
    void setDrawing(bool drawing);

    bool isRecording() const { return m_isRecording; }
    void setIsRecording(bool recording);

    // The recording that receives arriving steps.
    const std::optional<QUuid> &liveID() const { return m_liveID; }
    void setLiveID(const std::optional<QUuid> &id);

    // At the last check: global input can be watched (XInput2) and other
    // applications' controls read (the AT-SPI bus is up and enabled).
    bool accessibility() const { return m_accessibility; }
    void setAccessibility(bool granted);

    // At the last check: an X11 session whose screen can be read.
    bool screenRecording() const { return m_screenRecording; }
    void setScreenRecording(bool granted);

    bool shortcutRefused() const { return m_shortcutRefused; }
    void setShortcutRefused(bool refused);

    const std::optional<QString> &lastNotice() const { return m_lastNotice; }
    void setLastNotice(const std::optional<QString> &notice);

    bool exporting() const { return m_exporting; }
    void setExporting(bool exporting);

    // Whether a system tray on the desktop holds the program's icon now.
    // Without one the main window is the only way to reach the program, and
    // the texts that point the user somewhere say so. Until the application
    // tells otherwise, a tray is assumed.
    bool trayShown() const { return m_trayShown; }
    void setTrayShown(bool shown);

    // --- State, start-up and permissions ---------------------------------

    const RecordingStore &store() const { return m_store; }
    // Where config.json is (or would be) kept.
    QString configFileURL() const;
    // The current time from the model's clock.
    Date now() const;

    // Settings, recordings, permissions, the global shortcut, and the first
    // recording shown (or the Setup page). Run once when launching finishes.
    void loadAtLaunch();
    // Reads both permissions again without asking the user for anything.
    void refreshPermissions();
    // Re-registers the shortcut when it changed and writes config.json when
    // anything changed; a failed write is dropped (the next change retries).
    void configDidChange(const TavelrowConfig &old);
    // Registers the settings' shortcut, replacing any earlier one.
    void registerShortcut();

    std::optional<Recording> recordingWithID(const QUuid &id) const;
    std::optional<qsizetype> indexOfRecording(const QUuid &id) const;
    int liveStepCount() const;
    // The one-line state shown in the tray menu.
    QString statusLine() const;
    std::optional<Recording> shownRecording() const;

    // --- Recording lifecycle ---------------------------------------------

    // What the global shortcut does: stops a live recording, else starts one.
    void toggleRecording();
    // Checks the permissions, puts a new empty recording at the front and
    // starts the recorder on it. Nothing while a recording is live.
    void startRecording();
    // Stops taking clicks and keys. The recording is finished (saved, or
    // deleted when empty) once the pictures still being taken have arrived.
    //
    // `menuOpened`, when stopping from the tray menu: the moment the press
    // that opened the menu happened. The menu may be drawn by another
    // process, so clicks on it reach the recorder; every step from a click
    // or key at or after that moment is dropped, those already arrived and
    // those still on their way.
    void stopRecording(std::optional<Date> menuOpened = std::nullopt);
    // Stops and throws the live recording away with everything still
    // arriving for it.
    void discardRecording();
    // A finished step from the recorder. It belongs to the oldest recording
    // the recorder may still deliver for (recordings started later queue
    // their jobs behind that one's); stored there, picture first, while that
    // recording takes steps, else dropped without writing its picture.
    void appendStep(Step step, const std::optional<QByteArray> &png);
    // The second click of a double click: may turn the last step of the
    // recording it belongs to into a double-click step.
    void applyDoubleClick(Date secondClick);
    // Whether arriving steps are still stored into this recording: it is
    // live, or stopped and waiting for its last pictures.
    bool isTakingSteps(const QUuid &recordingID) const;

    // --- Export runs -----------------------------------------------------

    // Asks where to put the export; the chosen path, or nothing when the
    // user cancelled. Runs on the GUI thread and may block (a modal dialog).
    using ExportChooser = std::function<std::optional<QString>(const ExportPanel &)>;
    void setExportChooser(ExportChooser chooser);

    // Saves the recording, asks for a destination and writes the export on
    // a worker thread; afterwards shows the result in the file manager with
    // a notice, or the reason it failed. The id is taken by value: the
    // dialog may outlive the caller's copy.
    void exportRecording(ExportFormat format, QUuid id);
    // Exports running now, for the recording or for all.
    int runningExports(const QUuid &id) const;
    int runningExports() const { return int(m_exports.size()); }

    // --- Edits, saving, deletion and notices -----------------------------

    // Applies one edit to a copy of the recording; the copy is kept, and a
    // save scheduled, only when it differs from the stored recording.
    void updateRecording(const QUuid &id, const std::function<void(Recording &)> &edit);
    // The title is taken as given, blanks included.
    void renameRecording(const QUuid &id, const QString &title);
    // Removes the steps and their pictures that no remaining step uses, and
    // selects the nearest surviving step. While an export of the recording
    // runs, the picture files stay until it has finished.
    void deleteSteps(const QSet<QUuid> &stepIDs, const QUuid &recordingID);
    // Removes the recording and its folder (the folder once no export of it
    // runs any more). Refused while the recording still takes steps (live or
    // being finished): the recorder still delivers steps to it.
    void deleteRecording(const QUuid &id, bool quiet);
    // Writes the recording once it has been left alone for the save delay,
    // or once its oldest unwritten change is a save deadline old.
    void scheduleSave(const QUuid &id);
    // Writes the recording now, dropping its pending save. When that fails
    // the save stays pending: the next change or the flush at quit tries
    // again.
    void saveNow(const QUuid &id);
    bool hasPendingSave(const QUuid &id) const;
    // Writes every pending save now, and makes the file removals still
    // waiting for exports; run at quit. Failures also go to
    // standard error, since nobody may see the notice any more.
    void flushPendingSaves();
    // Shows a notice for the notice lifetime after the last call.
    void showNotice(const QString &text);
    // The decoded picture of a step, read from the store once and then kept.
    std::optional<QImage> cachedImage(const Step &step, const QUuid &recordingID);
    int cachedImageCount() const { return int(m_images.size()); }
    qsizetype cachedImageBytes() const { return m_imageBytes; }
    // The decoded picture of a step, read from the store at each call and
    // not kept: for callers that keep only a smaller copy of it.
    std::optional<QImage> readImage(const Step &step, const QUuid &recordingID) const;
    // For a step whose picture does not load: what happened to it.
    NoPictureReason whyNoPicture(const Step &step, const QUuid &recordingID) const;
    // For windows that must not wait on a large picture. Whether the step's
    // picture is small enough to read as a window paints (its file states
    // so); false for pictures that still have to be read to know.
    bool isQuickImage(const Step &step, const QUuid &recordingID) const;
    // The sides the step's picture file states in its header (read without
    // the pixels), so that a window can keep the picture's place while it
    // is read; absent when the file does not tell them or is refused.
    std::optional<QSize> statedImageSize(const Step &step, const QUuid &recordingID) const;
    // A job that reads the step's picture as readImage does, on any thread
    // (it holds its own copy of the store); its result can then be kept with
    // keepImage. Empty when the step has no picture.
    std::function<std::optional<QImage>()> imageReader(const Step &step,
                                                       const QUuid &recordingID) const;
    // The picture cachedImage would give, when it is already kept; never
    // reads.
    std::optional<QImage> keptImage(const Step &step, const QUuid &recordingID) const;
    // Keeps a picture read apart, as cachedImage keeps what it reads.
    void keepImage(const Step &step, const QUuid &recordingID, const QImage &image);
    // Empties the picture cache and, once the freed memory delay has passed,
    // gives the memory the program no longer uses back to the system: for
    // when no window shows a picture.
    void releasePictures();
    // Gives the memory the program no longer uses back to the system after
    // the freed memory delay; a later call starts the delay again.
    void giveBackFreedMemory();
    // Shows the recordings folder in the file manager, creating it first.
    void revealRecordingsFolder();

signals:
    void configChanged();
    void recordingsChanged();
    void paneChanged();
    void selectedStepChanged();
    void drawingChanged();
    void isRecordingChanged();
    void liveIDChanged();
    void accessibilityChanged();
    void screenRecordingChanged();
    void shortcutRefusedChanged();
    void lastNoticeChanged();
    void exportingChanged();
    void trayShownChanged();

private:
    // Changes the recording list in place; always signals.
    void editRecordings(const std::function<void(QList<Recording> &)> &edit);
    void cancelSave(const QUuid &id);
    // Writes the recording now; the error's description when that fails,
    // and the save stays pending without a timer.
    std::optional<QString> saveRecording(const QUuid &id);
    // Writes the recording; the error's description when that fails.
    std::optional<QString> write(const Recording &recording);
    // Whether the changed recording can still be saved; when not, tells
    // the user and has the views show the recording as it is.
    bool acceptsSize(const Recording &changed, const QString &refusal);
    void selectFirstRecording();

    // Saves the stopped recording and tells the user, or deletes it when
    // nothing arrived.
    void finishRecording(const QUuid &id);
    // Removes the steps dated at or after `from` from a recording.
    void dropStepsFrom(const QUuid &id, Date from);
    // The recording an arriving step or double click made at `date` goes
    // to; nothing when it is to be dropped.
    std::optional<QUuid> stepTarget(Date date) const;
    void dropStepTarget(const QUuid &id);
    // A step's picture for the recording could not be written.
    void notePictureLost(const QUuid &id, const QString &reason);
    void exportDidFinish(int number, const ExportOutcome &outcome);
    // Removes pictures no step uses any more, or the whole folder; held back
    // while an export of the recording may still read them.
    void removePictures(const QUuid &id, const QStringList &names);
    void removeFolder(const QUuid &id);
    void runDeferredRemovals(const QUuid &id);
    void runRemovalsAtQuit();

    TavelrowConfig m_config;
    QList<Recording> m_recordings;
    std::optional<Pane> m_pane = Pane::setup();
    std::optional<QUuid> m_selectedStep;
    bool m_drawing = false;
    bool m_isRecording = false;
    std::optional<QUuid> m_liveID;
    bool m_accessibility = false;
    bool m_screenRecording = false;
    bool m_shortcutRefused = false;
    std::optional<QString> m_lastNotice;
    bool m_exporting = false;
    bool m_trayShown = true;

    RecordingStore m_store;
    // A recording with changes not yet on disk. Its timer runs while a
    // save is scheduled; after a failed save it waits, stopped, for the
    // next change or the flush at quit.
    struct PendingSave {
        QTimer *timer = nullptr;
        // When the oldest unwritten change must be written by; forever
        // while the timer is stopped.
        QDeadlineTimer due{QDeadlineTimer::Forever};
    };
    std::map<QUuid, PendingSave> m_saveTasks;
    // The recording's entry, with its timer made and not started.
    PendingSave &pendingSave(const QUuid &id);
    QTimer *m_noticeTask = nullptr;
    QTimer *m_freedMemoryTask = nullptr;
    QHash<QString, QImage> m_images;
    qsizetype m_imageBytes = 0;
    // The steps, by id, whose picture was taken but could not be written in
    // this run of the program. The recording file cannot tell them from
    // steps that never got a picture: both name no file.
    QSet<QUuid> m_unsavedPictures;

    // The recordings the recorder may still deliver steps for, in the order
    // they were started: the live one last, before it those stopped or
    // discarded whose last jobs have not all run. The recorder runs its jobs
    // in order and the finish (or removal) of a recording waits behind that
    // recording's jobs, so arriving steps belong to the first one here.
    struct StepTarget {
        QUuid id;
        // False once discarded: what still arrives for it is dropped.
        bool takesSteps = true;
        // Steps from this moment on are dropped (stopping from the tray menu).
        std::optional<Date> droppedFrom;
        // Pictures that could not be written, and the last reason why.
        int lostPictures = 0;
        QString pictureError;
    };
    std::deque<StepTarget> m_stepTargets;

    ExportChooser m_exportChooser;
    // The exports running now, by a number of their own.
    struct RunningExport {
        QUuid recordingID;
        // Opened by the worker when it is done writing.
        std::shared_ptr<std::latch> written;
    };
    std::map<int, RunningExport> m_exports;
    int m_exportsStarted = 0;
    // File removals waiting for the exports of a recording to finish.
    struct DeferredRemoval {
        QStringList pictures;
        bool folder = false;
    };
    std::map<QUuid, DeferredRemoval> m_deferredRemovals;

    QString m_configPath;
    Ports m_ports;
    Clock m_clock;
    Timing m_timing;
};

} // namespace tavelrow
