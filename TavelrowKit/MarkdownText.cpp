#include "TavelrowKit/MarkdownText.h"

#include <QStringList>
#include <QStringView>

#include <optional>

namespace tavelrow::MarkdownText {

namespace {

QString withLineFeeds(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

qsizetype leadingSpaces(QStringView line)
{
    qsizetype n = 0;
    while (n < line.size() && line[n] == QLatin1Char(' '))
        ++n;
    return n;
}

qsizetype runLength(QStringView text, qsizetype from, QChar c)
{
    qsizetype n = 0;
    while (from + n < text.size() && text[from + n] == c)
        ++n;
    return n;
}

bool isBlank(QStringView text)
{
    for (QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}

// A fenced code block: opened by three or more backticks or tildes after at
// most three spaces (a backtick fence's info text holds no backtick), closed
// by a line of at least as many of the same mark with nothing after them.
struct Fence {
    QChar mark;
    qsizetype length = 0;
    qsizetype indent = 0;
};

std::optional<Fence> fenceOpening(QStringView line)
{
    const qsizetype indent = leadingSpaces(line);
    if (indent > 3 || indent >= line.size())
        return std::nullopt;
    const QChar mark = line[indent];
    if (mark != QLatin1Char('`') && mark != QLatin1Char('~'))
        return std::nullopt;
    const qsizetype length = runLength(line, indent, mark);
    if (length < 3)
        return std::nullopt;
    if (mark == QLatin1Char('`') && line.mid(indent + length).contains(QLatin1Char('`')))
        return std::nullopt;
    return Fence{mark, length, indent};
}

bool closes(const Fence &fence, QStringView line)
{
    const qsizetype indent = leadingSpaces(line);
    if (indent > 3)
        return false;
    const qsizetype length = runLength(line, indent, fence.mark);
    return length >= fence.length && isBlank(line.mid(indent + length));
}

// A line that would make the line of text above it a heading.
bool isUnderline(QStringView line)
{
    const qsizetype indent = leadingSpaces(line);
    if (indent > 3 || indent >= line.size())
        return false;
    const QChar mark = line[indent];
    if (mark != QLatin1Char('=') && mark != QLatin1Char('-'))
        return false;
    return isBlank(line.mid(indent + runLength(line, indent, mark)));
}

// Four columns of indentation after a blank line start an indented code
// block, where nothing is read as an address.
bool isIndentedCode(QStringView firstLine)
{
    const qsizetype spaces = leadingSpaces(firstLine);
    return spaces >= 4 || (spaces < firstLine.size() && firstLine[spaces] == QLatin1Char('\t'));
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isAsciiAlnum(QChar c)
{
    return isAsciiLetter(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

bool isMailNameCharacter(QChar c)
{
    return isAsciiAlnum(c) || c == QLatin1Char('.') || c == QLatin1Char('_')
        || c == QLatin1Char('+') || c == QLatin1Char('-');
}

// Where a code span that opens at `from` ends (just past its closing
// backticks), or -1 when nothing closes it and the backticks are plain text.
qsizetype codeSpanEnd(QStringView text, qsizetype from)
{
    const qsizetype length = runLength(text, from, QLatin1Char('`'));
    for (qsizetype i = from + length; i < text.size();) {
        if (text[i] != QLatin1Char('`')) {
            ++i;
            continue;
        }
        const qsizetype run = runLength(text, i, QLatin1Char('`'));
        if (run == length)
            return i + run;
        i += run;
    }
    return -1;
}

// Whether the character at `at` is escaped: an odd run of backslashes
// stands right before it.
bool isEscaped(QStringView text, qsizetype at)
{
    qsizetype backslashes = 0;
    while (at - backslashes > 0 && text[at - backslashes - 1] == QLatin1Char('\\'))
        ++backslashes;
    return backslashes % 2 == 1;
}

} // namespace

// GitHub's renderer links bare "scheme://", "www." and mail addresses by
// itself. A backslash before the ":" or the "." stops the first two and
// shows nothing; a mail address only stays plain when something other than
// text splits it, so an empty HTML comment goes after its "@". Code spans
// are left as they are: nothing is linked there, and a backslash would show.
QString withPlainAddresses(const QString &markdown)
{
    const QStringView text(markdown);
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        // An escaped backtick is plain text and opens no code span.
        if (c == QLatin1Char('`') && !isEscaped(text, i)) {
            const qsizetype end = codeSpanEnd(text, i);
            const qsizetype next = end >= 0 ? end : i + runLength(text, i, c);
            out += text.mid(i, next - i);
            i = next;
            continue;
        }
        const QChar before = i > 0 ? text[i - 1] : QChar();
        if (c == QLatin1Char(':') && text.mid(i).startsWith(QLatin1String("://"))
            && isAsciiLetter(before)) {
            out += QLatin1String("\\:");
            ++i;
            continue;
        }
        if (text.mid(i).startsWith(QLatin1String("www."), Qt::CaseInsensitive)
            && !isAsciiAlnum(before)) {
            out += text.mid(i, 3);
            out += QLatin1String("\\.");
            i += 4;
            continue;
        }
        if (c == QLatin1Char('@') && isMailNameCharacter(before) && i + 1 < text.size()
            && isAsciiAlnum(text[i + 1])) {
            out += QLatin1String("@<!-- -->");
            ++i;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString oneLine(const QString &text)
{
    QString out = withLineFeeds(text);
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

QString keptInNote(const QString &markdown)
{
    const QStringList lines = withLineFeeds(markdown).split(QLatin1Char('\n'));
    QStringList out;
    QStringList paragraph; // lines of text since the last blank line or fence

    const auto endParagraph = [&] {
        if (paragraph.isEmpty())
            return;
        const QString text = paragraph.join(QLatin1Char('\n'));
        out += isIndentedCode(paragraph.first()) ? text : withPlainAddresses(text);
        paragraph.clear();
    };

    std::optional<Fence> fence;
    for (const QString &line : lines) {
        if (fence) {
            out += line;
            if (closes(*fence, line))
                fence.reset();
            continue;
        }
        if (const std::optional<Fence> opening = fenceOpening(line)) {
            endParagraph();
            out += line;
            fence = opening;
            continue;
        }
        if (isBlank(line)) {
            endParagraph();
            out += line;
            continue;
        }
        if (!paragraph.isEmpty() && isUnderline(line)) {
            const qsizetype indent = leadingSpaces(line);
            paragraph += line.left(indent) + QLatin1Char('\\') + line.mid(indent);
            continue;
        }
        paragraph += line;
    }
    endParagraph();
    if (fence)
        out += QString(fence->indent, QLatin1Char(' ')) + QString(fence->length, fence->mark);
    return out.join(QLatin1Char('\n'));
}

} // namespace tavelrow::MarkdownText
