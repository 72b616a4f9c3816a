#include "TavelrowKit/PDFLayout.h"

#include <QHash>

#include <gtest/gtest.h>

#include <random>

using namespace tavelrow::PDFLayout;

namespace {

TextHeights lines(int count, double height)
{
    return TextHeights{QList<double>(count, height)};
}

// A title of one 30-point line and a subtitle of one 14-point line: the
// first step starts at 54 + 30 + 4 + 14 + 18 = 120.
const TextHeights title{{29.4}};
const TextHeights subtitle{{13.2}};

Placement at(PieceKind kind, qsizetype step, qsizetype paragraph, int page, double top,
             double height, qsizetype firstLine = 0, qsizetype lineCount = 1)
{
    return Placement{kind, step, paragraph, page, top, height, firstLine, lineCount};
}

constexpr auto T = PieceKind::title;
constexpr auto S = PieceKind::subtitle;
constexpr auto H = PieceKind::heading;
constexpr auto P = PieceKind::paragraph;
constexpr auto I = PieceKind::picture;

std::string describe(const Placement &p)
{
    return "kind " + std::to_string(int(p.kind)) + " step " + std::to_string(p.step) + " par "
        + std::to_string(p.paragraph) + " page " + std::to_string(p.page) + " top "
        + std::to_string(p.top) + " height " + std::to_string(p.height) + " lines "
        + std::to_string(p.firstLine) + "+" + std::to_string(p.lineCount);
}

} // namespace

TEST(PDFLayout, PictureSizeIsOnePointPerPixelOrLessWithinTheColumnAndHeightCap)
{
    const struct {
        qint64 w, h;
        PictureSize size;
    } cases[] = {
        {3000, 2000, {504, 336}}, // width-bound: 0.168
        {800, 600, {504, 378}},   // width-bound: 0.63
        {1000, 4000, {100, 400}}, // height-bound: 0.1
        {195, 120, {195, 120}},   // a small dialog keeps its size
        {504, 400, {504, 400}},   // exactly the box
        {1008, 601, {504, 301}},  // 300.5 rounds away from zero
        {1600, 1000, {504, 315}},
        {200, 0, {200, 1}},       // a height of 0 counts as 1
        {2, 2, {2, 2}},           // never enlarged
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(pictureSize(c.w, c.h), c.size);
    }
}

TEST(PDFLayout, PlacesPiecesAndBreaksPages)
{
    const StepBlock full{lines(1, 16), {lines(1, 14), lines(2, 14)}, PictureSize{504, 336}};
    const struct {
        const char *name;
        QList<StepBlock> steps;
        QList<Placement> expected;
        int pages;
        double cursor;
    } cases[] = {
        {"no steps: the title and subtitle on page 1",
         {},
         {at(T, -1, -1, 1, 54, 30), at(S, -1, -1, 1, 88, 14)},
         1,
         120},
        {"a block that ends exactly on the limit stays",
         {{lines(1, 596), {}, {}}},
         {at(T, -1, -1, 1, 54, 30), at(S, -1, -1, 1, 88, 14), at(H, 0, -1, 1, 120, 596)},
         1,
         738},
        {"one point more and only its trailing space would cross: it moves",
         {{lines(1, 597), {}, {}}},
         {at(T, -1, -1, 1, 54, 30), at(S, -1, -1, 1, 88, 14), at(H, 0, -1, 2, 54, 597)},
         2,
         673},
        {"heading, two paragraphs and a picture with their spacing; the next block moves whole",
         {full, full},
         {at(T, -1, -1, 1, 54, 30), at(S, -1, -1, 1, 88, 14),
          at(H, 0, -1, 1, 120, 16), at(P, 0, 0, 1, 140, 14), at(P, 0, 1, 1, 158, 28, 0, 2),
          at(I, 0, -1, 1, 196, 336, 0, 0),
          at(H, 1, -1, 2, 54, 16), at(P, 1, 0, 2, 74, 14), at(P, 1, 1, 2, 92, 28, 0, 2),
          at(I, 1, -1, 2, 130, 336, 0, 0)},
         2,
         488},
        {"a block taller than a page starts a page, then its picture moves on alone",
         {{lines(1, 16), {lines(40, 14)}, PictureSize{504, 400}}},
         {at(T, -1, -1, 1, 54, 30), at(S, -1, -1, 1, 88, 14),
          at(H, 0, -1, 2, 54, 16), at(P, 0, 0, 2, 74, 560, 0, 40),
          at(I, 0, -1, 3, 54, 400, 0, 0)},
         3,
         476},
        {"a block at the very top of a page is drawn there even when too tall",
         {{lines(1, 597), {}, {}}, {lines(1, 700), {}, {}}},
         {at(T, -1, -1, 1, 54, 30), at(S, -1, -1, 1, 88, 14), at(H, 0, -1, 2, 54, 597),
          at(H, 1, -1, 3, 54, 700)},
         3,
         776},
        {"a note taller than a page follows its heading and is split between lines",
         {{lines(1, 16), {lines(60, 14)}, {}}},
         {at(T, -1, -1, 1, 54, 30), at(S, -1, -1, 1, 88, 14),
          at(H, 0, -1, 2, 54, 16),
          at(P, 0, 0, 2, 74, 658, 0, 47),
          at(P, 0, 0, 3, 54, 182, 47, 13)},
         3,
         258},
        {"a caption taller than two pages runs over three",
         {{lines(100, 16), {}, {}}},
         {at(T, -1, -1, 1, 54, 30), at(S, -1, -1, 1, 88, 14),
          at(H, 0, -1, 2, 54, 672, 0, 42), at(H, 0, -1, 3, 54, 672, 42, 42),
          at(H, 0, -1, 4, 54, 256, 84, 16)},
         4,
         332},
        {"fractional line heights: a run ends before the line that would cross",
         {{lines(1, 16), {}, {}}, {lines(1, 16), {lines(50, 14.5)}, {}}},
         {at(T, -1, -1, 1, 54, 30), at(S, -1, -1, 1, 88, 14), at(H, 0, -1, 1, 120, 16),
          at(H, 1, -1, 2, 54, 16),
          // (738 - 74) / 14.5 = 45.8 lines; 45 lines are 652.5 points.
          at(P, 1, 0, 2, 74, 653, 0, 45), at(P, 1, 0, 3, 54, 73, 45, 5)},
         3,
         149},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PageFlow flow;
        QList<Placement> placed = flow.placeHeader(title, subtitle);
        for (qsizetype i = 0; i < c.steps.size(); ++i)
            placed += flow.placeStep(i, c.steps[i]);
        ASSERT_EQ(placed.size(), c.expected.size());
        for (qsizetype i = 0; i < placed.size(); ++i)
            EXPECT_EQ(placed[i], c.expected[i]) << describe(placed[i]) << "\n  expected "
                                                << describe(c.expected[i]);
        EXPECT_EQ(flow.pageCount(), c.pages);
        EXPECT_EQ(flow.cursor(), c.cursor);
        EXPECT_EQ(layout(title, subtitle, c.steps), placed);
    }
}

// Whatever the heights, every line lands once, in order, inside the page's
// content area, and pieces never overlap.
TEST(PDFLayout, NothingCrossesTheBottomLimitOrOverlaps)
{
    std::mt19937 random(7);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    auto count = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto text = [&](int maxLines) {
        TextHeights t;
        const double lineHeight = uniform(9, 30);
        for (int i = count(1, maxLines); i > 0; --i)
            t.lines.append(lineHeight);
        return t;
    };

    for (int document = 0; document < 300; ++document) {
        QList<StepBlock> steps;
        for (int i = count(0, 12); i > 0; --i) {
            StepBlock block{text(count(0, 3) == 0 ? 120 : 3), {}, {}};
            for (int p = count(0, 2); p > 0; --p)
                block.paragraphs.append(text(count(0, 4) == 0 ? 150 : 6));
            if (count(0, 1))
                block.picture = pictureSize(count(1, 4000), count(1, 4000));
            steps.append(block);
        }
        const TextHeights head = text(2);
        const TextHeights sub = text(2);
        const QList<Placement> placed = layout(head, sub, steps);

        qsizetype linesToPlace = head.lines.size() + sub.lines.size();
        for (const StepBlock &block : steps) {
            linesToPlace += block.heading.lines.size();
            for (const TextHeights &paragraph : block.paragraphs)
                linesToPlace += paragraph.lines.size();
        }
        qsizetype linesPlaced = 0;

        int page = 1;
        double bottom = margin;
        QHash<std::pair<qsizetype, qsizetype>, qsizetype> nextLine;
        for (const Placement &p : placed) {
            SCOPED_TRACE(describe(p));
            ASSERT_GE(p.page, page);
            if (p.page > page) {
                page = p.page;
                bottom = margin;
            }
            EXPECT_GE(p.top, bottom);
            EXPECT_LE(p.top + p.height, bottomLimit);
            bottom = p.top + p.height;
            if (p.kind != PieceKind::picture) {
                const auto key = std::pair(p.step * 10 + qsizetype(p.kind), p.paragraph);
                EXPECT_EQ(p.firstLine, nextLine.value(key, 0));
                nextLine[key] = p.firstLine + p.lineCount;
                linesPlaced += p.lineCount;
            }
        }
        EXPECT_EQ(linesPlaced, linesToPlace);
    }
}
