#include "TavelrowKit/ExportNaming.h"

#include "TavelrowKit/DateText.h"
#include "TavelrowKit/Recording.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace tavelrow::ExportNaming {

namespace {

bool isControlOrFormat(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

bool isBlankOrDot(char32_t c)
{
    return c == U'.' || QChar::isSpace(c);
}

template <typename Pred>
QString trimmed(const QString &text, Pred drop)
{
    QList<uint> scalars = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = scalars.size();
    while (begin < end && drop(char32_t(scalars[begin])))
        ++begin;
    while (end > begin && drop(char32_t(scalars[end - 1])))
        --end;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(scalars.constData()) + begin,
                             end - begin);
}

// Cuts the text at the last grapheme boundary that keeps at most
// maxCharacters graphemes and maxBytes UTF-8 bytes.
QString cut(const QString &text, int maxCharacters, qsizetype maxBytes)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype kept = 0;
    qsizetype bytes = 0;
    int count = 0;
    for (qsizetype next = graphemes.toNextBoundary(); next > 0 && count < maxCharacters;
         next = graphemes.toNextBoundary()) {
        bytes += QStringView(text).mid(kept, next - kept).toUtf8().size();
        if (bytes > maxBytes)
            break;
        kept = next;
        ++count;
    }
    return text.left(kept);
}

} // namespace

QString fileName(const QString &title)
{
    QString name = title;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.replace(QLatin1Char(':'), QLatin1Char('-'));

    QList<uint> kept = name.toUcs4();
    kept.removeIf([](uint c) { return isControlOrFormat(char32_t(c)); });
    name = QString::fromUcs4(reinterpret_cast<const char32_t *>(kept.constData()), kept.size());

    name = trimmed(name, isBlankOrDot);

    // A cut can leave a blank or a dot at the end again; those go as well, as
    // at the ends of a short title.
    const qsizetype length = name.size();
    name = cut(name, maxFileNameCharacters, maxFileNameBytes);
    if (name.size() != length)
        name = trimmed(name, isBlankOrDot);

    return name.isEmpty() ? QStringLiteral("Steps") : name;
}

QString imageName(qint64 n, qint64 total)
{
    const QString number = QString::number(n);
    const qsizetype width = std::max<qsizetype>(2, QString::number(total).size());
    const qsizetype zeros = std::max<qsizetype>(0, width - number.size());
    return QStringLiteral("step-") + QString(zeros, QLatin1Char('0')) + number
        + QStringLiteral(".png");
}

QString subtitle(const Recording &recording, const QLocale &locale, const QTimeZone &zone)
{
    return recording.stepCountText() + QStringLiteral(", recorded ")
        + DateText::dateAndTime(recording.created, DateText::MonthName::full, locale, zone);
}

} // namespace tavelrow::ExportNaming
