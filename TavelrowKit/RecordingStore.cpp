#include "TavelrowKit/RecordingStore.h"

#include "TavelrowKit/FileError.h"
#include "TavelrowKit/Imaging.h"
#include "TavelrowKit/PrivateFiles.h"
#include "TavelrowKit/RecordingJson.h"
#include "TavelrowKit/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavelrow {

namespace {

const QString recordingFileName = QStringLiteral("recording.json");
const QString imagesFolderName = QStringLiteral("images");

QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Only the bare 36-character form, in either case, names a recording folder.
std::optional<QUuid> idFromFolderName(const QString &name)
{
    if (name.size() != 36)
        return std::nullopt;
    for (int i = 0; i < 36; ++i) {
        const char16_t c = name.at(i).unicode();
        const bool hyphenPlace = (i == 8 || i == 13 || i == 18 || i == 23);
        const bool hex =
            (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hyphenPlace ? c != u'-' : !hex)
            return std::nullopt;
    }
    return QUuid::fromString(name);
}

QStringList folderNames(const QString &root)
{
    return QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                QDir::Name);
}

// Of several folders that name the same id, the canonical upper-case one wins,
// then the first by name, so every call picks the same folder.
QString chosenFolderName(const QUuid &id, const QStringList &names)
{
    const QString canonical = idText(id);
    QString chosen;
    for (const QString &name : names) {
        if (name == canonical)
            return name;
        if (chosen.isEmpty() && idFromFolderName(name) == id)
            chosen = name;
    }
    return chosen.isEmpty() ? canonical : chosen;
}

std::optional<mode_t> entryType(const QString &path);
bool isRealFolder(const QString &path);

std::optional<Recording> readRecording(const QString &folder, const QUuid &expectedId,
                                       qint64 maxBytes)
{
    // A link in the store, in a recording's place or in its file's, leads
    // out of the store: what it points at is not a recording of ours.
    const QString file = folder + QLatin1Char('/') + recordingFileName;
    if (!isRealFolder(folder) || entryType(file) != S_IFREG)
        return std::nullopt;
    // A FIFO or device under a recording's name would block or never end.
    const auto bytes = RegularFile::read(file, maxBytes);
    if (!bytes)
        return std::nullopt;
    auto recording = RecordingJson::decode(*bytes);
    // A recording is always written to the folder of its own id; one found
    // under another id's folder would split in two on its next save.
    if (!recording || recording->id != expectedId)
        return std::nullopt;
    return recording;
}

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

// What is at the path itself; a link is a link, never what it points at.
std::optional<mode_t> entryType(const QString &path)
{
    struct stat info {};
    if (::lstat(nativePath(path).constData(), &info) != 0)
        return std::nullopt;
    return info.st_mode & S_IFMT;
}

bool isRealFolder(const QString &path)
{
    return entryType(path) == S_IFDIR;
}

// The bytes of the regular files in an open folder and, through no link,
// in the folders inside it. Each entry is looked up relative to its own
// opened folder, so a link swapped in meanwhile is not followed either.
// Takes the descriptor.
qint64 regularFileBytes(int folder)
{
    DIR *dir = ::fdopendir(folder);
    if (!dir) {
        ::close(folder);
        return 0;
    }
    qint64 total = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(info.st_mode)) {
            total += std::max<qint64>(0, info.st_size);
        } else if (S_ISDIR(info.st_mode)) {
            const int inner =
                ::openat(::dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner >= 0)
                total += regularFileBytes(inner);
        }
    }
    ::closedir(dir);
    return total;
}

// Makes the folder when it is missing; throws when a link or a file is in its
// place, so nothing is made or written where that points.
QString ensureRealFolder(const QString &path)
{
    if (!entryType(path))
        RecordingStore::ensureDirectory(path);
    if (!isRealFolder(path))
        throw FileError(path, QStringLiteral("Is a link or a file, not a folder"));
    return path;
}

void removeEntry(const QString &path)
{
    QFile file(path);
    if (!file.remove())
        throw FileError(path, file.errorString());
}

void removeEmptyFolder(const QString &path)
{
    if (::rmdir(QFile::encodeName(path).constData()) != 0)
        throw FileError(path, QString::fromLocal8Bit(std::strerror(errno)));
}

// Removes the files and links in one folder, never what a link points at and
// never a folder inside it.
void removeFilesIn(const QString &dir)
{
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::AllEntries | QDir::System
                                                          | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || entry.isFile())
            removeEntry(entry.filePath());
    }
}

} // namespace

RecordingStore::RecordingStore(QString root, qint64 maxFileBytes)
    : m_root(std::move(root))
    , m_maxFileBytes(maxFileBytes)
{
}

QString RecordingStore::folderPath(const QUuid &id) const
{
    const QString canonical = idText(id);
    const QString direct = m_root + QLatin1Char('/') + canonical;
    if (QFileInfo::exists(direct))
        return direct;
    return m_root + QLatin1Char('/') + chosenFolderName(id, folderNames(m_root));
}

QString RecordingStore::imagesPath(const QUuid &id) const
{
    return folderPath(id) + QLatin1Char('/') + imagesFolderName;
}

std::optional<QString> RecordingStore::imagePath(const QString &name, const QUuid &id) const
{
    if (!isPlainFileName(name))
        return std::nullopt;
    return imagesPath(id) + QLatin1Char('/') + name;
}

void RecordingStore::ensureDirectory(const QString &path)
{
    PrivateFiles::ensureFolder(path);
}

bool RecordingStore::isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString RecordingStore::sizeText(qint64 bytes)
{
    constexpr qint64 mb = 1024 * 1024;
    if (bytes >= mb && bytes % mb == 0)
        return QStringLiteral("%1 MB").arg(bytes / mb);
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString RecordingStore::imageFileName(const QUuid &stepId)
{
    return QStringLiteral("step-") + idText(stepId) + QStringLiteral(".png");
}

bool RecordingStore::isImageFileName(const QString &name)
{
    const QString prefix = QStringLiteral("step-");
    const QString suffix = QStringLiteral(".png");
    if (name.size() != prefix.size() + 36 + suffix.size() || !name.startsWith(prefix)
        || !name.endsWith(suffix))
        return false;
    const auto id = idFromFolderName(name.mid(prefix.size(), 36));
    return id && imageFileName(*id) == name;
}

QString RecordingStore::saveImage(const QByteArray &png, const QUuid &recordingId,
                                  const QUuid &stepId) const
{
    // A link in the place of the recording's folder, its images folder or
    // the picture would send the bytes over a file of the user's elsewhere
    // (and make folders there).
    const QString images = ensureRealFolder(ensureRealFolder(folderPath(recordingId))
                                            + QLatin1Char('/') + imagesFolderName);
    const QString name = imageFileName(stepId);
    const QString path = images + QLatin1Char('/') + name;
    if (const auto type = entryType(path); type && *type != S_IFREG)
        throw FileError(path, QStringLiteral("Is not a regular file"));
    PrivateFiles::writeAtomically(path, png);
    return name;
}

bool RecordingStore::fitsInFile(const Recording &recording) const
{
    if (RecordingJson::sizeBound(recording) <= m_maxFileBytes)
        return true;
    try {
        return RecordingJson::encode(recording).size() <= m_maxFileBytes;
    } catch (const EncodingError &) {
        // Not writable at all; saving says why.
        return true;
    }
}

void RecordingStore::save(const Recording &recording) const
{
    const QByteArray bytes = RecordingJson::encode(recording);
    const QString folder = ensureRealFolder(folderPath(recording.id));
    const QString file = folder + QLatin1Char('/') + recordingFileName;
    if (bytes.size() > m_maxFileBytes)
        throw FileError(file,
                        QStringLiteral("Too large to save: over %1").arg(sizeText(m_maxFileBytes)));
    PrivateFiles::writeAtomically(file, bytes);
}

QList<Recording> RecordingStore::loadAll() const
{
    // Only the folder that writes would go to is read (see chosenFolderName);
    // a second spelling of the same id would otherwise show a recording whose
    // edits land elsewhere.
    QList<std::pair<QUuid, QString>> folders;
    QHash<QUuid, QString> chosen;
    for (const QString &name : folderNames(m_root)) {
        const auto id = idFromFolderName(name);
        if (!id)
            continue;
        folders.append({*id, name});
        if (name == idText(*id) || !chosen.contains(*id))
            chosen.insert(*id, name);
    }

    QList<Recording> recordings;
    for (const auto &[id, name] : std::as_const(folders)) {
        if (chosen.value(id) != name)
            continue;
        if (auto recording = readRecording(m_root + QLatin1Char('/') + name, id, m_maxFileBytes))
            recordings.append(std::move(*recording));
    }
    std::stable_sort(recordings.begin(), recordings.end(),
                     [](const Recording &a, const Recording &b) { return a.created > b.created; });
    return recordings;
}

std::optional<Recording> RecordingStore::load(const QUuid &id) const
{
    return readRecording(folderPath(id), id, m_maxFileBytes);
}

std::optional<QImage> RecordingStore::loadImage(const QString &name, const QUuid &id) const
{
    const std::optional<QByteArray> file = loadImageFile(name, id);
    return file ? Imaging::imageFromData(*file) : std::nullopt;
}

std::optional<QByteArray> RecordingStore::loadImageFile(const QString &name, const QUuid &id) const
{
    const auto path = readableImagePath(name, id);
    return path ? Imaging::fileData(*path) : std::nullopt;
}

std::optional<QSize> RecordingStore::statedImageSize(const QString &name, const QUuid &id) const
{
    const auto path = readableImagePath(name, id);
    // The header chunk ends 33 bytes into a PNG file.
    const std::optional<QByteArray> head = path ? RegularFile::head(*path, 33) : std::nullopt;
    return head ? Imaging::statedSize(*head) : std::nullopt;
}

std::optional<QString> RecordingStore::readableImagePath(const QString &name, const QUuid &id) const
{
    const auto path = imagePath(name, id);
    if (!path || !isRealFolder(folderPath(id)) || !isRealFolder(imagesPath(id))
        || entryType(*path) != S_IFREG)
        return std::nullopt;
    return path;
}

int RecordingStore::openImagesFolder(const QUuid &id) const
{
    // Both the recording's folder and its images folder are opened without
    // following a link, so a removal never reaches outside the store.
    const int folder = ::open(nativePath(folderPath(id)).constData(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return -1;
    const int images = ::openat(folder, QFile::encodeName(imagesFolderName).constData(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(folder);
    return images;
}

void RecordingStore::removeImages(const QStringList &names, const QUuid &id) const
{
    // Names come from recording.json, so each is looked up inside the images
    // folder opened once without following a link: a link there, or one
    // swapped in meanwhile, cannot lead the removal elsewhere.
    const int folder = openImagesFolder(id);
    if (folder < 0)
        return;
    for (const QString &name : names) {
        if (!isPlainFileName(name))
            continue;
        const QByteArray native = nativePath(name);
        struct stat info {};
        if (::fstatat(folder, native.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(info.st_mode))
            ::unlinkat(folder, native.constData(), 0);
    }
    ::close(folder);
}

void RecordingStore::removeUnusedImages(const Recording &recording) const
{
    const int images = openImagesFolder(recording.id);
    if (images < 0)
        return;
    DIR *dir = ::fdopendir(images);
    if (!dir) {
        ::close(images);
        return;
    }

    // A step's own picture stays even when its "image" value is gone: a
    // damaged value reads as no picture, and mending it by hand must find
    // the picture still there.
    QSet<QString> used;
    for (const Step &step : recording.steps) {
        used.insert(imageFileName(step.id));
        if (step.image)
            used.insert(*step.image);
    }
    // Listed in full before anything is removed from the folder.
    QList<QByteArray> unused;
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (isImageFileName(name) && !used.contains(name))
            unused.append(QByteArray(entry->d_name));
    }
    for (const QByteArray &name : std::as_const(unused)) {
        struct stat info {};
        if (::fstatat(::dirfd(dir), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(info.st_mode))
            ::unlinkat(::dirfd(dir), name.constData(), 0);
    }
    ::closedir(dir);
}

void RecordingStore::deleteRecording(const QUuid &id) const
{
    const QString folder = folderPath(id);
    const QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink())
        return;
    // A link or a stray file in the folder's place goes, never what a link
    // points at.
    if (info.isSymLink() || !info.isDir()) {
        removeEntry(folder);
        return;
    }

    // Only what this store writes is removed: files in the folder and in its
    // images folder. A folder that still holds another folder stays and the
    // failure is reported, rather than deleting the user's own things blindly.
    const QString images = folder + QLatin1Char('/') + imagesFolderName;
    const QFileInfo imagesInfo(images);
    if (imagesInfo.isSymLink()) {
        removeEntry(images);
    } else if (imagesInfo.isDir()) {
        removeFilesIn(images);
        removeEmptyFolder(images);
    }
    removeFilesIn(folder);
    removeEmptyFolder(folder);
}

qint64 RecordingStore::folderSize(const QUuid &id) const
{
    // A recording folder that is a link (to "/", say) is not walked.
    const int folder = ::open(nativePath(folderPath(id)).constData(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return folder < 0 ? 0 : regularFileBytes(folder);
}

} // namespace tavelrow
