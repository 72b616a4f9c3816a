#include "TavelrowKit/MarkdownExporter.h"

#include "TavelrowKit/ExportNaming.h"
#include "TavelrowKit/ExportPictures.h"
#include "TavelrowKit/ExportText.h"
#include "TavelrowKit/FileError.h"
#include "TavelrowKit/MarkdownText.h"
#include "TavelrowKit/PrivateFiles.h"
#include "TavelrowKit/Recording.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

namespace tavelrow::MarkdownExporter {

namespace {

QString backslashBefore(const QString &text, QStringView special)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        if (ExportText::isStrayControl(c))
            continue;
        if (special.contains(c))
            out.append(QLatin1Char('\\'));
        out.append(c);
    }
    return out;
}

// A note keeps its emphasis and lists, but nothing in it may turn into raw
// HTML, an autolink, a link or an image.
QString escapeNote(const QString &note)
{
    return backslashBefore(note, u"\\<>[]");
}

// Inside the brackets of a picture, brackets become parentheses so a caption
// cannot close the description early; backslashes and angle brackets are
// escaped so it cannot eat the closing bracket or carry HTML.
QString altText(const QString &caption)
{
    QString text = caption;
    text.replace(QLatin1Char('['), QLatin1Char('('));
    text.replace(QLatin1Char(']'), QLatin1Char(')'));
    return backslashBefore(text, u"\\<>");
}

// A title or caption on one heading line, escaped, its addresses kept as
// plain text the way a note's are.
QString headingText(const QString &text)
{
    return MarkdownText::withPlainAddresses(escape(MarkdownText::oneLine(text)));
}

void createFolder(const QString &path)
{
    std::error_code error;
    std::filesystem::create_directories(
        std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    if (error)
        throw FileError(path, QString::fromLocal8Bit(error.message()));
}

} // namespace

QString escape(const QString &text)
{
    return backslashBefore(text, u"\\`*_[]<>#|");
}

QString markdown(const Recording &recording, const QHash<QUuid, QString> &picturePaths)
{
    QString md;
    md += QStringLiteral("# ") + headingText(recording.displayTitle()) + QStringLiteral("\n\n_")
        + escape(ExportNaming::subtitle(recording)) + QStringLiteral("_\n");

    for (qsizetype index = 0; index < recording.steps.size(); ++index) {
        const Step &step = recording.steps[index];
        const QString number = QString::number(index + 1);
        const QString caption = MarkdownText::oneLine(step.caption);
        md += QStringLiteral("\n## ") + number + QStringLiteral(". ") + headingText(step.caption)
            + QStringLiteral("\n");
        if (step.kind == StepKind::typing)
            md += QStringLiteral("\n_Typed text (what was typed isn't recorded)._\n");
        const QString note = step.note.trimmed();
        if (!note.isEmpty())
            md += QStringLiteral("\n") + MarkdownText::keptInNote(escapeNote(note))
                + QStringLiteral("\n");
        const auto path = picturePaths.constFind(step.id);
        if (path != picturePaths.constEnd()) {
            QString target = *path;
            target.replace(QLatin1Char(' '), QStringLiteral("%20"));
            md += QStringLiteral("\n![Step ") + number + QStringLiteral(": ") + altText(caption)
                + QStringLiteral("](") + target + QStringLiteral(")\n");
        }
    }
    return md;
}

QString exportTo(const Recording &recording, const QString &folder, const PictureLoader &loader,
                 const MarkStyle &style)
{
    const QDir dir(folder);
    createFolder(dir.filePath(QStringLiteral("images")));

    QHash<QUuid, QString> paths;
    const qsizetype total = recording.steps.size();
    ExportPictures pictures(recording.steps, loader, style, ExportPictures::Output::png);
    for (qsizetype index = 0; index < total; ++index) {
        const Step &step = recording.steps[index];
        const std::optional<QByteArray> png = pictures.take(index).png;
        if (!png)
            continue;
        const QString relative =
            QStringLiteral("images/") + ExportNaming::imageName(index + 1, total);
        PrivateFiles::writeAtomically(dir.filePath(relative), *png);
        paths.insert(step.id, relative);
    }

    const QString path =
        dir.filePath(ExportNaming::fileName(recording.displayTitle()) + QStringLiteral(".md"));
    PrivateFiles::writeAtomically(path, markdown(recording, paths).toUtf8());
    return path;
}

} // namespace tavelrow::MarkdownExporter
