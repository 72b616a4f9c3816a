#include "Tavelrow/ui/pieces/Card.h"
#include "Tavelrow/ui/pieces/Chip.h"
#include "Tavelrow/ui/pieces/ClampedLabel.h"
#include "Tavelrow/ui/pieces/EmptyState.h"
#include "Tavelrow/ui/pieces/KeyCap.h"
#include "Tavelrow/ui/pieces/PaneHeader.h"
#include "Tavelrow/ui/pieces/Style.h"
#include "Tavelrow/ui/pieces/SymbolView.h"
#include "Tavelrow/ui/pieces/Symbols.h"
#include "TavelrowKit/StepKind.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tavelrow;

namespace {

// Every symbol the pages name. A name missing here or in resources/symbols
// shows as an empty space on a desktop without an icon theme.
const QStringList pageSymbols{
    "accessibility",
    "arrow.down",
    "arrow.up",
    "calendar",
    "checklist",
    "checkmark",
    "checkmark.circle.fill",
    "circle.dashed",
    "clock",
    "exclamationmark.triangle.fill",
    "eye.slash",
    "gearshape",
    "hand.point.left",
    "info.circle",
    "info.circle.fill",
    "keyboard",
    "list.number",
    "macwindow",
    "macwindow.badge.plus",
    "note.text",
    "pencil",
    "photo",
    "questionmark.circle",
    "record.circle",
    "record.circle.fill",
    "rectangle.dashed.badge.record",
    "square.and.arrow.up",
    "stop.circle.fill",
    "trash",
    "xmark.circle.fill",
};

QStringList allSymbols()
{
    QStringList names = pageSymbols;
    for (StepKind kind :
         {StepKind::click, StepKind::doubleClick, StepKind::rightClick, StepKind::typing})
        names << symbolName(kind);
    return names;
}

// Share of pixels that are not fully transparent.
double coverage(const QImage &image)
{
    qint64 inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 0;
    return double(inked) / (image.width() * image.height());
}

QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2e));
    p.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xf0));
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x20));
    p.setColor(QPalette::Text, QColor(0xee, 0xee, 0xf0));
    p.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3d));
    p.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xf0));
    return p;
}

} // namespace

TEST(Symbols, EverySymbolInUseHasADrawingThatRendersInTheTint)
{
    const QColor tint(200, 30, 40);
    for (const QString &name : allSymbols()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(Symbols::isBundled(name));
        const QImage image = Symbols::pixmap(name, 32, tint).toImage();
        ASSERT_EQ(image.size(), QSize(32, 32));
        const double inked = coverage(image);
        EXPECT_GT(inked, 0.05) << "nothing drawn";
        EXPECT_LT(inked, 0.9) << "a blot, not a glyph";
        // Opaque pixels carry the tint whatever colour the drawing uses.
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                if (qAlpha(image.pixel(x, y)) == 255) {
                    ASSERT_EQ(QColor(image.pixel(x, y)).rgb(), tint.rgb()) << x << "," << y;
                }
            }
        }
        EXPECT_FALSE(Symbols::icon(name).isNull());
    }
}

TEST(Symbols, UnknownOrPathLikeNamesGiveNothing)
{
    for (const char *name :
         {"", "no.such.symbol", "../symbols/keyboard", "Keyboard", "keyboard.svg/x"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Symbols::isBundled(name));
        EXPECT_TRUE(Symbols::pixmap(name, 16, Qt::black).isNull());
        EXPECT_TRUE(Symbols::icon(name).isNull());
    }
}

TEST(Symbols, PixmapCarriesTheDevicePixelRatio)
{
    const QPixmap pixmap = Symbols::pixmap("keyboard", 16, Qt::black, 2.0);
    EXPECT_EQ(pixmap.size(), QSize(32, 32));
    EXPECT_EQ(pixmap.devicePixelRatio(), 2.0);
    EXPECT_EQ(Symbols::pixmap("keyboard", 16, Qt::black, 1.0).size(), QSize(16, 16));
}

TEST(Symbols, BundledIconFollowsThePaletteAtPaintTime)
{
    if (!QIcon::themeName().isEmpty() && QIcon::hasThemeIcon(Symbols::themeName("arrow.up")))
        GTEST_SKIP() << "an icon theme provides this symbol";
    const QPalette saved = QApplication::palette();
    const QIcon icon = Symbols::icon("arrow.up");
    const auto darkestInk = [&] {
        const QImage image = icon.pixmap(24).toImage();
        int darkest = 255;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                if (qAlpha(image.pixel(x, y)) == 255)
                    darkest = std::min(darkest, QColor(image.pixel(x, y)).lightness());
        return darkest;
    };
    QApplication::setPalette(darkPalette());
    EXPECT_GT(darkestInk(), 200) << "light ink on a dark palette";
    QPalette light;
    light.setColor(QPalette::ButtonText, Qt::black);
    QApplication::setPalette(light);
    EXPECT_LT(darkestInk(), 40) << "dark ink on a light palette";
    QApplication::setPalette(saved);
}

TEST(Card, WithoutSymbolTheTitleStartsAtThePaddingAndWithOneAfterTheSymbol)
{
    for (const QString &symbol : {QString(), QStringLiteral("record.circle")}) {
        SCOPED_TRACE(symbol.toStdString());
        Card card("Recording", symbol, Style::accent());
        card.resize(500, 200);
        card.show();
        QApplication::processEvents();
        auto *title = card.findChild<QLabel *>();
        ASSERT_TRUE(title);
        auto *image = card.findChild<SymbolView *>();
        ASSERT_TRUE(image);
        if (symbol.isEmpty()) {
            EXPECT_FALSE(image->isVisible());
            EXPECT_EQ(title->x(), Card::padding);
        } else {
            EXPECT_TRUE(image->isVisible());
            EXPECT_EQ(image->x(), Card::padding);
            EXPECT_EQ(title->x(), image->geometry().right() + 1 + 8);
        }
    }
}

TEST(Card, StretchesToTheWidthOfItsContainerAndPaintsItsTint)
{
    QWidget page;
    page.setPalette(QPalette(Qt::white));
    page.setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *card = new Card("Edit", "pencil", QColor(0, 0, 255));
    card->addWidget(new QLabel("x"));
    layout->addWidget(card);
    layout->addStretch(1);
    page.resize(640, 300);
    page.show();
    QApplication::processEvents();
    EXPECT_EQ(card->width(), 640);

    const QImage shot = page.grab().toImage();
    // Inside: white under 7 % blue. On the edge: 18 % blue. Corner: page.
    const QColor inside = shot.pixelColor(320, card->height() - 4);
    EXPECT_NEAR(inside.red(), 255 * 0.93, 3);
    EXPECT_NEAR(inside.blue(), 255, 1);
    const QColor edge = shot.pixelColor(320, 0);
    EXPECT_LT(edge.red(), inside.red());
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::white)) << "rounded corner";
}

TEST(Chip, WithoutSymbolTheTextStartsAtThePadding)
{
    Chip plain("Click", QString(), Style::accent());
    Chip marked("Click", "cursorarrow.click", Style::accent());
    for (Chip *chip : {&plain, &marked})
        chip->resize(chip->sizeHint());
    EXPECT_EQ(plain.textRect().left(), Chip::horizontalPadding);
    EXPECT_TRUE(plain.symbolRect().isEmpty());
    EXPECT_EQ(marked.symbolRect().left(), Chip::horizontalPadding);
    EXPECT_EQ(marked.textRect().left(), marked.symbolRect().right() + 1 + Chip::spacing);
    EXPECT_EQ(plain.shownText(), "Click");
    EXPECT_EQ(marked.shownText(), "Click");
}

TEST(Chip, TextThatDoesNotFitIsElidedOnOneLine)
{
    Chip chip("A very long application name that goes on", "macwindow", Style::secondaryText());
    const QSize natural = chip.sizeHint();
    chip.resize(natural);
    EXPECT_EQ(chip.shownText(), chip.text());
    chip.resize(natural.width() / 2, natural.height());
    EXPECT_TRUE(chip.shownText().endsWith(QChar(0x2026))) << chip.shownText().toStdString();
    EXPECT_LT(chip.minimumSizeHint().width(), natural.width() / 2);
    EXPECT_EQ(chip.minimumSizeHint().height(), natural.height()) << "one line, never wrapped";
    EXPECT_EQ(chip.accessibleName(), chip.text());
}

TEST(ClampedLabel, StopsAfterTheLineLimitWithAnEllipsis)
{
    const QString word = QStringLiteral("private ");
    const struct {
        const char *name;
        QString text;
        int limit;
        qsizetype lines;
        bool truncated;
    } cases[] = {
        {"short", "Short text.", 3, 1, false},
        {"long, limited", word.repeated(200), 3, 3, true},
        {"long, no limit", word.repeated(200), 0, -1, false},
        {"one line", word.repeated(200), 1, 1, true},
        {"line breaks past the limit", "a\nb\nc\nd", 3, 3, true},
        {"line breaks within the limit", "a\nb", 3, 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ClampedLabel label(c.text, c.limit);
        label.resize(300, label.heightForWidth(300));
        const QStringList lines = label.visibleLines(300);
        if (c.lines >= 0)
            EXPECT_EQ(lines.size(), c.lines);
        else
            EXPECT_GT(lines.size(), 3);
        EXPECT_EQ(label.isTruncated(), c.truncated);
        EXPECT_EQ(lines.last().endsWith(QChar(0x2026)), c.truncated) << lines.last().toStdString();
        EXPECT_EQ(label.heightForWidth(300), lines.size() * label.fontMetrics().lineSpacing());
        for (const QString &line : lines)
            EXPECT_LE(label.fontMetrics().horizontalAdvance(line), 300) << line.toStdString();
    }
}

TEST(PaneHeader, SubtitleShowsAtMostThreeLines)
{
    PaneHeader header("How to Use", QStringLiteral("Every click becomes a step. ").repeated(40));
    EXPECT_EQ(header.subtitleLabel()->maximumLines(), 3);
    EXPECT_EQ(header.subtitleLabel()->visibleLines(400).size(), 3);
    EXPECT_EQ(header.titleLabel()->font().weight(), QFont::Bold);
    EXPECT_GT(header.titleLabel()->font().pointSizeF(), QApplication::font().pointSizeF());
}

TEST(KeyCap, FillFollowsThePaletteTextColour)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QWidget window;
        QPalette palette = dark ? darkPalette() : QPalette(Qt::white);
        if (!dark) {
            palette.setColor(QPalette::Window, Qt::white);
            palette.setColor(QPalette::WindowText, Qt::black);
        }
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        auto *cap = new KeyCap("Ctrl+Alt+Shift+R", &window);
        cap->move(10, 10);
        window.resize(cap->sizeHint() + QSize(20, 20));
        window.show();
        QApplication::processEvents();
        const QImage shot = window.grab().toImage();
        const int background = shot.pixelColor(2, 2).lightness();
        const int fill = shot.pixelColor(10 + 3, 10 + cap->height() / 2).lightness();
        if (dark)
            EXPECT_GT(fill, background);
        else
            EXPECT_LT(fill, background);
    }
}

TEST(EmptyState, ShowsItsTextsAndChangesThemInPlace)
{
    EmptyState empty("No steps", "list.number", "This recording has no steps left.");
    EXPECT_EQ(empty.title(), "No steps");
    EXPECT_EQ(empty.symbol(), "list.number");
    empty.set("Recording…", "record.circle", "Click and type in other apps.");
    EXPECT_EQ(empty.title(), "Recording…");
    EXPECT_EQ(empty.symbol(), "record.circle");
    EXPECT_EQ(empty.description(), "Click and type in other apps.");
    EXPECT_EQ(empty.accessibleName(), "Recording…");
}

TEST(EmptyState, ALongDescriptionGetsTheHeightOfAllItsLines)
{
    // The description is narrower than the pane; the layout must still give
    // it the height it needs at its own width, or its last lines are cut.
    EmptyState empty(
        "Select a step", "hand.point.left",
        QStringLiteral(
            "Pick a step on the left to edit its caption, add a note or hide something private. ")
            .repeated(3));
    empty.resize(900, 600);
    empty.show();
    QApplication::processEvents();
    auto labels = empty.findChildren<ClampedLabel *>();
    ASSERT_EQ(labels.size(), 2);
    for (ClampedLabel *label : labels) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_LE(label->width(), EmptyState::maximumTextWidth);
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        EXPECT_FALSE(label->isTruncated());
        EXPECT_NEAR(label->geometry().center().x(), empty.width() / 2, 1) << "centred";
    }
}
