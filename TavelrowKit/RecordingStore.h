#pragma once

#include "TavelrowKit/Recording.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tavelrow {

// The recordings on disk, one folder per recording under `root`:
//
//   <root>/<ID>/recording.json
//   <root>/<ID>/images/step-<STEP ID>.png
//
// where <ID> is the recording's id in upper case. Keeps no state between
// calls, so it may be used from any thread. Writers throw FileError (and
// save() also EncodingError); readers never throw.
//
// Picture names come from recording.json, which a user can edit, so only
// plain file names are accepted: no folder parts, never "." or "..". Pictures
// are read, written and removed only in a real images folder, never through
// a link in its place or in a picture's place.
class RecordingStore {
public:
    // `maxFileBytes`: the largest recording.json the store reads and writes.
    explicit RecordingStore(QString root, qint64 maxFileBytes = maxRecordingFileBytes);

    // A recording of a thousand steps with long notes takes a few megabytes;
    // a recording.json beyond this is no recording and is not read, so one
    // huge file cannot stall the launch or fill memory. The same limit holds
    // for writing: a recording is never saved in a form it cannot be read
    // back from.
    static constexpr qint64 maxRecordingFileBytes = 32 * 1024 * 1024;

    QString root() const { return m_root; }
    qint64 maxFileBytes() const { return m_maxFileBytes; }

    // Whether the recording's file would stay within maxFileBytes. Encodes
    // the recording only when its size bound says it might not.
    bool fitsInFile(const Recording &recording) const;

    // The recording's folder. Folder names are case-sensitive here, so a
    // folder already holding this recording under another spelling of the
    // id (lower case, say) is used rather than starting a second one.
    QString folderPath(const QUuid &id) const;
    QString imagesPath(const QUuid &id) const;
    // Absent when the name is not a plain file name.
    std::optional<QString> imagePath(const QString &name, const QUuid &id) const;

    // Creates the folder and missing parents owner-only (0700); existing
    // folders keep their mode.
    static void ensureDirectory(const QString &path);

    // Writes the PNG bytes, unchanged, as "step-<STEP ID>.png" and returns
    // that name. Refuses (FileError) when the images folder or that name is
    // a link.
    QString saveImage(const QByteArray &png, const QUuid &recordingId, const QUuid &stepId) const;
    // Writes recording.json atomically. A recording that does not fit in
    // the file is refused (FileError) and the file on disk stays as it was.
    void save(const Recording &recording) const;

    // Every readable recording, newest `created` first. Folders whose name is
    // not an id, or whose file is missing, broken or holds another id, are
    // skipped.
    QList<Recording> loadAll() const;
    std::optional<Recording> load(const QUuid &id) const;
    std::optional<QImage> loadImage(const QString &name, const QUuid &id) const;
    // The same picture's file as it is stored, not decoded.
    std::optional<QByteArray> loadImageFile(const QString &name, const QUuid &id) const;
    // The sides the picture's file states in its header, read without the
    // rest of the file; absent when it states none the program reads.
    std::optional<QSize> statedImageSize(const QString &name, const QUuid &id) const;

    // Removes the named pictures, skipping unsafe names and anything that is
    // not a regular file; failures are ignored.
    void removeImages(const QStringList &names, const QUuid &id) const;
    // Removes the pictures in the recording's images folder written for
    // steps that are not in it (none of its steps has that id, and none
    // names the picture), as a program that ended between writing a step's
    // picture and saving the step leaves them. Only regular files named as
    // saveImage names them go, and only inside the real folders, through no
    // link. Failures are ignored.
    void removeUnusedImages(const Recording &recording) const;
    // Removes the recording's file, its pictures and its folders; never
    // descends into folders it did not write. Nothing there is no error.
    void deleteRecording(const QUuid &id) const;

    // Bytes of the regular files under the recording's folder, following no
    // link; 0 when it is missing or itself a link.
    qint64 folderSize(const QUuid &id) const;

    // A file size as the user reads it: "32 MB", "4 KB", "100 bytes".
    static QString sizeText(qint64 bytes);

    // Not empty, not "." or "..", no "/" and no NUL.
    static bool isPlainFileName(const QString &name);
    // "step-" + the step id in upper case + ".png".
    static QString imageFileName(const QUuid &stepId);
    // Whether the name is one imageFileName gives.
    static bool isImageFileName(const QString &name);

private:
    // The images folder of a recording as an open descriptor, or -1.
    int openImagesFolder(const QUuid &id) const;
    // The picture's path when it is a regular file in real folders.
    std::optional<QString> readableImagePath(const QString &name, const QUuid &id) const;
    QString m_root;
    qint64 m_maxFileBytes;
};

} // namespace tavelrow
