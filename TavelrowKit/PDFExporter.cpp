#include "TavelrowKit/PDFExporter.h"

#include "TavelrowKit/ExportNaming.h"
#include "TavelrowKit/ExportPictures.h"
#include "TavelrowKit/FileError.h"
#include "TavelrowKit/PDFLayout.h"
#include "TavelrowKit/Recording.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>

#include <memory>

namespace tavelrow::PDFExporter {

namespace {

using PDFLayout::Placement;
using PDFLayout::TextHeights;

QFont systemFont(double pointSize, bool emphasized)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(pointSize);
    font.setWeight(emphasized ? QFont::Bold : QFont::Normal);
    font.setItalic(false);
    return font;
}

QColor gray(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

QTextLayout::FormatRange colored(qsizetype start, qsizetype length, const QColor &color)
{
    QTextLayout::FormatRange range;
    range.start = int(start);
    range.length = int(length);
    range.format.setForeground(color);
    return range;
}

// Line breaks typed into a caption or note stay line breaks on the page.
QString withLineSeparators(QString text)
{
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// A text broken into lines of the column's width against the PDF's own
// metrics; measured and drawn from the same lines.
class ColumnText {
public:
    ColumnText(const QString &text, const QFont &font, const QList<QTextLayout::FormatRange> &colors,
               const QPaintDevice *device)
        : m_layout(std::make_unique<QTextLayout>(withLineSeparators(text), font, device))
    {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout->setTextOption(option);
        m_layout->setFormats(colors);
        m_layout->beginLayout();
        double y = 0;
        for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
            line.setLineWidth(PDFLayout::columnWidth);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        m_layout->endLayout();
    }

    ColumnText(const QString &text, const QFont &font, const QColor &color, const QPaintDevice *device)
        : ColumnText(text, font, {colored(0, text.size(), color)}, device)
    {
    }

    TextHeights heights() const
    {
        TextHeights heights;
        for (int i = 0; i < m_layout->lineCount(); ++i)
            heights.lines.append(m_layout->lineAt(i).height());
        return heights;
    }

    // Draws the given run of lines with the first one's top edge at `top`.
    void draw(QPainter &painter, double top, qsizetype firstLine, qsizetype lineCount) const
    {
        if (lineCount <= 0 || firstLine >= m_layout->lineCount())
            return;
        const QPointF origin(PDFLayout::margin, top - m_layout->lineAt(int(firstLine)).y());
        const qsizetype end = std::min<qsizetype>(firstLine + lineCount, m_layout->lineCount());
        for (qsizetype i = firstLine; i < end; ++i)
            m_layout->lineAt(int(i)).draw(&painter, origin);
    }

    void draw(QPainter &painter, const Placement &placement) const
    {
        draw(painter, placement.top, placement.firstLine, placement.lineCount);
    }

private:
    std::unique_ptr<QTextLayout> m_layout;
};

// The drawing side of one document: the painter, and the page it is on.
class PageWriter {
public:
    PageWriter(QPdfWriter &writer, QPainter &painter) : m_writer(writer), m_painter(painter)
    {
        drawFooter();
    }

    // Ends pages until the given one is open; every page gets its footer.
    void showPage(int page)
    {
        while (m_page < page) {
            m_writer.newPage();
            ++m_page;
            drawFooter();
        }
    }

    QPainter &painter() { return m_painter; }
    const QPaintDevice *device() const { return &m_writer; }

private:
    void drawFooter()
    {
        const ColumnText footer(QStringLiteral("Page ") + QString::number(m_page),
                                systemFont(9, false), gray(0.55), &m_writer);
        footer.draw(m_painter, PDFLayout::footerTop, 0, footer.heights().lines.size());
    }

    QPdfWriter &m_writer;
    QPainter &m_painter;
    int m_page = 1;
};

void drawPicture(QPainter &painter, const QImage &picture, const Placement &placement,
                 const PDFLayout::PictureSize &size)
{
    const QRectF frame(PDFLayout::margin, placement.top, size.width, size.height);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(frame, picture);
    painter.setPen(QPen(gray(0.82), 0.75));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    painter.restore();
}

void drawStep(PageWriter &pages, PDFLayout::PageFlow &flow, const Step &step, qsizetype index,
              ExportPictures &pictures)
{
    const QFont emphasized = systemFont(13, true);
    const QString label = QStringLiteral("Step ") + QString::number(index + 1) + QStringLiteral("   ");
    const ColumnText heading(label + step.caption, emphasized,
                             {colored(0, label.size(), accentColor()),
                              colored(label.size(), step.caption.size(), gray(0.1))},
                             pages.device());

    std::vector<ColumnText> paragraphs;
    if (step.kind == StepKind::typing)
        paragraphs.emplace_back(QStringLiteral("Typed text (what was typed isn't recorded)."),
                                systemFont(10.5, false), gray(0.45), pages.device());
    const QString note = step.note.trimmed();
    if (!note.isEmpty())
        paragraphs.emplace_back(note, systemFont(11, false), gray(0.1), pages.device());

    const std::optional<QImage> picture = pictures.take(index).picture;

    PDFLayout::StepBlock block;
    block.heading = heading.heights();
    for (const ColumnText &paragraph : paragraphs)
        block.paragraphs.append(paragraph.heights());
    if (picture)
        block.picture = PDFLayout::pictureSize(picture->width(), picture->height());

    for (const Placement &placement : flow.placeStep(index, block)) {
        pages.showPage(placement.page);
        switch (placement.kind) {
        case PDFLayout::PieceKind::heading:
            heading.draw(pages.painter(), placement);
            break;
        case PDFLayout::PieceKind::paragraph:
            paragraphs[size_t(placement.paragraph)].draw(pages.painter(), placement);
            break;
        case PDFLayout::PieceKind::picture:
            drawPicture(pages.painter(), *picture, placement, *block.picture);
            break;
        case PDFLayout::PieceKind::title:
        case PDFLayout::PieceKind::subtitle:
            break;
        }
    }
}

// Draws the whole document into the device; false when PDF output cannot be
// set up.
bool render(const Recording &recording, const PictureLoader &loader, const MarkStyle &style,
            QIODevice *device)
{
    QPdfWriter writer(device);
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    writer.setTitle(recording.displayTitle());
    writer.setCreator(QStringLiteral("Tavelrow"));

    QPainter painter;
    if (!painter.begin(&writer))
        return false;

    PageWriter pages(writer, painter);
    PDFLayout::PageFlow flow;

    const ColumnText title(recording.displayTitle(), systemFont(24, true), gray(0.1), &writer);
    const ColumnText subtitle(ExportNaming::subtitle(recording), systemFont(11, false), gray(0.45),
                              &writer);
    for (const Placement &placement : flow.placeHeader(title.heights(), subtitle.heights())) {
        pages.showPage(placement.page);
        (placement.kind == PDFLayout::PieceKind::title ? title : subtitle)
            .draw(painter, placement);
    }

    // Pictures are loaded and marked ahead on other threads; the document
    // itself is drawn here, in order.
    ExportPictures pictures(recording.steps, loader, style, ExportPictures::Output::picture);
    for (qsizetype index = 0; index < recording.steps.size(); ++index)
        drawStep(pages, flow, recording.steps[index], index, pictures);

    return painter.end();
}

} // namespace

QColor accentColor()
{
    static const QColor color = QColor::fromRgbF(0.82f, 0.34f, 0.16f, 1.0f);
    return color;
}

QByteArray data(const Recording &recording, const PictureLoader &loader, const MarkStyle &style)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !render(recording, loader, style, &buffer))
        return {};
    buffer.close();
    return bytes;
}

void write(const Recording &recording, const QString &path, const PictureLoader &loader,
           const MarkStyle &style)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(path, file.errorString());
    // An export that could not draw its document must not leave an empty
    // file behind and look like it worked.
    if (!render(recording, loader, style, &file)) {
        file.cancelWriting();
        throw FileError(path, QStringLiteral("The PDF document could not be written."));
    }
    if (!file.commit())
        throw FileError(path, file.errorString());
}

} // namespace tavelrow::PDFExporter
