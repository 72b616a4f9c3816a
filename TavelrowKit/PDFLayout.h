#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

// Where each piece of a PDF export goes: which page and at which height.
// Works on measured heights only, so the page-break rules hold the same for
// any font and are checked without drawing anything.
namespace tavelrow::PDFLayout {

// US Letter, portrait, in points.
inline constexpr double pageWidth = 612;
inline constexpr double pageHeight = 792;
// Every piece starts at the left margin; a page's content starts at the top
// margin and must end above the bottom limit.
inline constexpr double margin = 54;
inline constexpr double columnWidth = pageWidth - 2 * margin;
inline constexpr double bottomLimit = pageHeight - margin;
// The footer box's top edge, measured down from the page's top edge.
inline constexpr double footerTop = pageHeight - 34;
// Pictures are drawn at one point per pixel or smaller, within these.
inline constexpr double maxPictureWidth = columnWidth;
inline constexpr double maxPictureHeight = 400;

inline constexpr double spaceAfterTitle = 4;
inline constexpr double spaceAfterSubtitle = 18;
inline constexpr double spaceBeforeParagraph = 4;
inline constexpr double spaceBeforePicture = 10;
inline constexpr double spaceAfterStep = 22;

// A measured text: the heights of its lines, top to bottom.
struct TextHeights {
    QList<double> lines;

    // The whole text's height rounded up to a whole point.
    double height() const;

    friend bool operator==(const TextHeights &, const TextHeights &) = default;
};

// The drawn size of a picture in points.
struct PictureSize {
    double width = 0;
    double height = 0;

    friend bool operator==(const PictureSize &, const PictureSize &) = default;
};

// One point per pixel or less (never enlarged), at most maxPictureWidth wide
// and maxPictureHeight high, each side rounded to a whole point. Captures are
// one pixel per screen point, so this keeps their text as large as on screen.
PictureSize pictureSize(qint64 pixelWidth, qint64 pixelHeight);

// One step's block: the heading, the paragraphs under it (typed line, note)
// and the picture when it has one.
struct StepBlock {
    TextHeights heading;
    QList<TextHeights> paragraphs;
    std::optional<PictureSize> picture;
};

enum class PieceKind {
    title,
    subtitle,
    heading,
    paragraph,
    picture,
};

// One piece, or for a text too tall for a page one run of its lines, placed
// on a page.
struct Placement {
    PieceKind kind = PieceKind::title;
    // Position of the step in the list, for headings, paragraphs, pictures.
    qsizetype step = -1;
    // Position among the step's paragraphs.
    qsizetype paragraph = -1;
    // 1 for the first page.
    int page = 1;
    // The top edge, in points down from the page's top edge.
    double top = 0;
    double height = 0;
    // For texts: the lines drawn here.
    qsizetype firstLine = 0;
    qsizetype lineCount = 0;

    friend bool operator==(const Placement &, const Placement &) = default;
};

// Flows pieces down the pages of one document. A step block that fits on the
// rest of the page is never split; one that does not starts on a new page
// (unless it already starts at the top of one, so a block taller than a page
// does not move on forever), and then each of its pieces moves on by itself
// when it would cross the bottom limit. A text taller than a whole page is
// not moved but split between lines, filling the rest of its page and the
// next ones, so no line is ever placed past the bottom limit.
class PageFlow {
public:
    // The title and the subtitle at the top of the first page.
    QList<Placement> placeHeader(const TextHeights &title, const TextHeights &subtitle);

    // The block of the step at the given position in the list.
    QList<Placement> placeStep(qsizetype step, const StepBlock &block);

    // Pages begun so far (at least 1).
    int pageCount() const { return m_page; }

    // The position of the next piece, in points down from the page's top.
    double cursor() const { return m_cursor; }

private:
    bool wouldCross(double height) const;
    void beginPage();
    void placeText(QList<Placement> &out, Placement piece, const TextHeights &text);

    int m_page = 1;
    double m_cursor = margin;
};

// The whole document in one pass.
QList<Placement> layout(const TextHeights &title, const TextHeights &subtitle,
                        const QList<StepBlock> &steps);

} // namespace tavelrow::PDFLayout
