#include "TavelrowKit/PDFLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tavelrow::PDFLayout {

namespace {

// A piece below this starts a new page when it does not fit; at the very top
// of a page it stays, so a block taller than a page does not move forever.
constexpr double topOfPage = margin + 0.5;

} // namespace

double TextHeights::height() const
{
    return std::ceil(std::accumulate(lines.begin(), lines.end(), 0.0));
}

PictureSize pictureSize(qint64 pixelWidth, qint64 pixelHeight)
{
    const double w = double(std::max<qint64>(1, pixelWidth));
    const double h = double(std::max<qint64>(1, pixelHeight));
    const double scale = std::min({maxPictureWidth / w, maxPictureHeight / h, 1.0});
    return {std::round(w * scale), std::round(h * scale)};
}

bool PageFlow::wouldCross(double height) const
{
    return m_cursor > topOfPage && m_cursor + height > bottomLimit;
}

void PageFlow::beginPage()
{
    ++m_page;
    m_cursor = margin;
}

void PageFlow::placeText(QList<Placement> &out, Placement piece, const TextHeights &text)
{
    const double height = text.height();
    if (margin + height <= bottomLimit || text.lines.size() < 2) {
        if (wouldCross(height))
            beginPage();
        piece.page = m_page;
        piece.top = m_cursor;
        piece.height = height;
        piece.firstLine = 0;
        piece.lineCount = text.lines.size();
        out.append(piece);
        m_cursor += height;
        return;
    }

    // Taller than a whole page: moving it would not help. Fill the rest of
    // this page and each next one with as many lines as fit.
    qsizetype first = 0;
    while (first < text.lines.size()) {
        if (wouldCross(text.lines[first]))
            beginPage();
        double used = 0;
        qsizetype end = first;
        while (end < text.lines.size()
               && (end == first || m_cursor + used + text.lines[end] <= bottomLimit)) {
            used += text.lines[end];
            ++end;
        }
        piece.page = m_page;
        piece.top = m_cursor;
        piece.height = std::ceil(used);
        piece.firstLine = first;
        piece.lineCount = end - first;
        out.append(piece);
        first = end;
        if (first < text.lines.size())
            beginPage();
        else
            m_cursor += piece.height;
    }
}

QList<Placement> PageFlow::placeHeader(const TextHeights &title, const TextHeights &subtitle)
{
    QList<Placement> out;
    Placement piece;
    piece.kind = PieceKind::title;
    placeText(out, piece, title);
    m_cursor += spaceAfterTitle;
    piece.kind = PieceKind::subtitle;
    placeText(out, piece, subtitle);
    m_cursor += spaceAfterSubtitle;
    return out;
}

QList<Placement> PageFlow::placeStep(qsizetype step, const StepBlock &block)
{
    // Keep the block together, its trailing space included.
    double total = block.heading.height() + spaceAfterStep;
    for (const TextHeights &paragraph : block.paragraphs)
        total += paragraph.height() + spaceBeforeParagraph;
    if (block.picture)
        total += block.picture->height + spaceBeforePicture;
    if (wouldCross(total))
        beginPage();

    QList<Placement> out;
    Placement piece;
    piece.step = step;
    piece.kind = PieceKind::heading;
    placeText(out, piece, block.heading);

    piece.kind = PieceKind::paragraph;
    for (qsizetype index = 0; index < block.paragraphs.size(); ++index) {
        m_cursor += spaceBeforeParagraph;
        piece.paragraph = index;
        placeText(out, piece, block.paragraphs[index]);
    }

    if (block.picture) {
        m_cursor += spaceBeforePicture;
        if (wouldCross(block.picture->height))
            beginPage();
        Placement picture;
        picture.kind = PieceKind::picture;
        picture.step = step;
        picture.page = m_page;
        picture.top = m_cursor;
        picture.height = block.picture->height;
        out.append(picture);
        m_cursor += block.picture->height;
    }

    m_cursor += spaceAfterStep;
    return out;
}

QList<Placement> layout(const TextHeights &title, const TextHeights &subtitle,
                        const QList<StepBlock> &steps)
{
    PageFlow flow;
    QList<Placement> out = flow.placeHeader(title, subtitle);
    for (qsizetype index = 0; index < steps.size(); ++index)
        out += flow.placeStep(index, steps[index]);
    return out;
}

} // namespace tavelrow::PDFLayout
