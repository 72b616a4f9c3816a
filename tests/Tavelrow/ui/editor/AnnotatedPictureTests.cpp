#include "Tavelrow/ui/editor/AnnotatedPicture.h"
#include "Tavelrow/ui/editor/BoxDrag.h"
#include "Tavelrow/ui/editor/PictureMarks.h"
#include "TavelrowKit/MarkStyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <vector>

using namespace tavelrow;

namespace {

QImage solid(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

Step stepWith(std::optional<NormPoint> click, QList<Redaction> boxes,
              QString caption = "Click Save")
{
    Step step;
    step.id = QUuid::createUuid();
    step.caption = caption;
    step.autoCaption = caption;
    step.click = click;
    step.redactions = boxes;
    return step;
}

void send(QWidget *widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Distance between two colours, the largest channel difference.
int distance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

} // namespace

TEST(PictureMarks, ClickMarkFollowsTheExportRingAtTheShownScale)
{
    const struct {
        QSize pixels;
        double shownWidth;
        double pixelRadius, radius, redWidth, whiteWidth, diameter;
    } cases[] = {
        // 4 % of 100 is raised to 18 px; 4x on screen; the red line a fifth.
        {{100, 100}, 400, 18, 72, 14.4, 17.4, 144},
        // 4 % of 3000 is lowered to 56 px, shown at a fifth.
        {{4000, 3000}, 800, 56, 11.2, 2.24, 5.24, 22.4},
        // A fifth of 10 is raised to the 2 px floor.
        {{1000, 500}, 500, 20, 10, 2, 5, 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pixels.width());
        const QSizeF shown(c.shownWidth, c.shownWidth * c.pixels.height() / c.pixels.width());
        const auto mark = PictureMarks::clickMark(c.pixels, shown, NormPoint{0.25, 0.5});
        EXPECT_DOUBLE_EQ(mark.pixelRadius, c.pixelRadius);
        EXPECT_NEAR(mark.radius, c.radius, 1e-9);
        EXPECT_NEAR(mark.redWidth, c.redWidth, 1e-9);
        EXPECT_NEAR(mark.whiteWidth(), c.whiteWidth, 1e-9);
        EXPECT_NEAR(mark.diameter(), c.diameter, 1e-9);
        EXPECT_EQ(mark.centre, QPointF(0.25 * shown.width(), 0.5 * shown.height()));
        // White shows 1.5 px on both sides of the red line.
        EXPECT_NEAR((mark.whiteLineRadius() + mark.whiteWidth() / 2)
                        - (mark.redLineRadius() + mark.redWidth / 2),
                    1.5, 1e-9);
        EXPECT_NEAR((mark.redLineRadius() - mark.redWidth / 2)
                        - (mark.whiteLineRadius() - mark.whiteWidth() / 2),
                    1.5, 1e-9);
    }
}

TEST(PictureMarks, RemoveButtonStaysWholeOnThePicture)
{
    const QSizeF shown(400, 200);
    const double size = 20;
    const struct {
        const char *name;
        QRectF box;
        QRectF button;
    } cases[] = {
        {"inside: 8 px out from the top-right corner", {100, 50, 100, 50}, {188, 42, 20, 20}},
        {"at the top edge", {100, 0, 100, 50}, {188, 0, 20, 20}},
        {"at the right edge", {300, 50, 100, 50}, {380, 42, 20, 20}},
        {"the whole picture", {0, 0, 400, 200}, {380, 0, 20, 20}},
        {"a sliver at the left", {0, 190, 2, 10}, {0, 180, 20, 20}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF button = PictureMarks::removeButtonRect(c.box, shown, size);
        EXPECT_EQ(button, c.button);
        EXPECT_TRUE(QRectF(QPointF(0, 0), shown).contains(button));
    }
}

TEST(BoxDrag, ADragInDrawingModeEndsInOneBoxInPictureFractions)
{
    const QSizeF shown(400, 200);
    const struct {
        const char *name;
        bool drawing;
        QSizeF size;
        std::vector<QPointF> points; // press, moves..., release
        std::optional<NormRect> box;
    } cases[] = {
        {"a press without movement", true, shown, {{50, 50}, {50, 50}}, std::nullopt},
        {"a move under 3 px", true, shown, {{50, 50}, {52, 51}, {52, 51}}, std::nullopt},
        {"3 px", true, shown, {{100, 100}, {103, 100}}, NormRect{0.25, 0.5, 0.0075, 0}},
        {"top-left to bottom-right",
         true,
         shown,
         {{40, 20}, {90, 60}, {120, 70}},
         NormRect{0.1, 0.1, 0.2, 0.25}},
        {"bottom-right to top-left",
         true,
         shown,
         {{120, 70}, {90, 60}, {40, 20}},
         NormRect{0.1, 0.1, 0.2, 0.25}},
        {"past the right and bottom edges",
         true,
         shown,
         {{300, 100}, {450, 260}, {520, 300}},
         NormRect{0.75, 0.5, 0.25, 0.5}},
        {"past the left and top edges",
         true,
         shown,
         {{100, 50}, {-30, -40}},
         NormRect{0, 0, 0.25, 0.25}},
        {"back to the start after moving",
         true,
         shown,
         {{100, 100}, {140, 100}, {100, 100}},
         NormRect{0.25, 0.5, 0, 0}},
        {"outside drawing mode", false, shown, {{40, 20}, {90, 60}, {120, 70}}, std::nullopt},
        {"a picture of no size", true, QSizeF(0, 0), {{0, 0}, {10, 10}}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BoxDrag drag;
        drag.setDrawing(c.drawing);
        drag.press(c.points.front(), c.size);
        for (size_t i = 1; i + 1 < c.points.size(); ++i)
            drag.move(c.points[i]);
        const auto box = drag.release(c.points.back());
        ASSERT_EQ(box.has_value(), c.box.has_value());
        if (box) {
            EXPECT_NEAR(box->x, c.box->x, 1e-12);
            EXPECT_NEAR(box->y, c.box->y, 1e-12);
            EXPECT_NEAR(box->width, c.box->width, 1e-12);
            EXPECT_NEAR(box->height, c.box->height, 1e-12);
        }
        EXPECT_FALSE(drag.isDragging());
        EXPECT_FALSE(drag.preview());
    }
}

TEST(BoxDrag, PreviewFollowsThePointerAndEndsWithDrawingMode)
{
    BoxDrag drag;
    drag.setDrawing(true);
    drag.press({120, 70}, {400, 200});
    drag.move({121, 71});
    EXPECT_FALSE(drag.preview()) << "not a drag yet";
    drag.move({40, 20});
    ASSERT_TRUE(drag.preview());
    EXPECT_EQ(*drag.preview(), QRectF(40, 20, 80, 50));
    drag.move({500, 20});
    EXPECT_EQ(*drag.preview(), QRectF(120, 20, 380, 50)) << "not cut at the edge";

    drag.setDrawing(false);
    EXPECT_FALSE(drag.preview());
    drag.setDrawing(true);
    EXPECT_FALSE(drag.release({10, 10})) << "the drag ended with drawing mode";
}

TEST(AnnotatedPicture, MouseDragAddsOneBoxOnlyInDrawingMode)
{
    for (const bool drawing : {true, false}) {
        SCOPED_TRACE(drawing ? "drawing" : "not drawing");
        AnnotatedPicture picture(solid(200, 100, Qt::green), stepWith(std::nullopt, {}), drawing);
        picture.resize(400, 200);
        std::vector<NormRect> added;
        QObject::connect(&picture, &AnnotatedPicture::addRequested,
                         [&](const NormRect &box) { added.push_back(box); });
        send(&picture, QEvent::MouseButtonPress, {40, 20}, Qt::LeftButton);
        send(&picture, QEvent::MouseMove, {100, 60}, Qt::LeftButton);
        EXPECT_EQ(picture.drag().preview().has_value(), drawing);
        send(&picture, QEvent::MouseMove, {440, 300}, Qt::LeftButton);
        send(&picture, QEvent::MouseButtonRelease, {440, 300}, Qt::NoButton);
        ASSERT_EQ(added.size(), drawing ? 1 : 0);
        if (drawing) {
            EXPECT_EQ(added.front(), (NormRect{0.1, 0.1, 0.9, 0.9}));
        }
        EXPECT_FALSE(picture.drag().preview());
        EXPECT_EQ(picture.cursor().shape(), Qt::ArrowCursor)
            << "a widget cursor set only while drawing, over the picture";
    }
}

TEST(AnnotatedPicture, RemoveButtonsShowWhileDrawingAndNameTheirBox)
{
    const Redaction first(QUuid::createUuid(), NormRect{0.1, 0.1, 0.2, 0.2});
    const Redaction atEdge(QUuid::createUuid(), NormRect{0.8, 0, 0.2, 0.3});
    AnnotatedPicture picture(solid(200, 100, Qt::green), stepWith(std::nullopt, {first, atEdge}),
                             false);
    picture.resize(400, 200);
    EXPECT_TRUE(picture.removeButtons().isEmpty());

    picture.setDrawing(true);
    ASSERT_EQ(picture.removeButtons().size(), 2);
    QSignalSpy removed(&picture, &AnnotatedPicture::removeRequested);
    for (QAbstractButton *button : picture.removeButtons()) {
        EXPECT_EQ(button->accessibleName(), "Remove this box");
        EXPECT_TRUE(picture.rect().contains(button->geometry())) << "whole button on the picture";
    }
    picture.removeButtons().at(1)->click();
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.first().first().toUuid(), atEdge.id);

    picture.setDrawing(false);
    EXPECT_TRUE(picture.removeButtons().isEmpty());
}

TEST(AnnotatedPicture, CrosshairOnlyOverThePictureWhileDrawing)
{
    AnnotatedPicture picture(solid(200, 100, Qt::green), stepWith(std::nullopt, {}), true);
    picture.resize(400, 300); // taller than the picture: 100 px below it
    send(&picture, QEvent::MouseMove, {50, 50}, Qt::NoButton);
    EXPECT_EQ(picture.cursor().shape(), Qt::CrossCursor);
    send(&picture, QEvent::MouseMove, {50, 250}, Qt::NoButton);
    EXPECT_EQ(picture.cursor().shape(), Qt::ArrowCursor);
    send(&picture, QEvent::MouseMove, {50, 50}, Qt::NoButton);
    picture.setDrawing(false);
    EXPECT_EQ(picture.cursor().shape(), Qt::ArrowCursor) << "leaving drawing mode drops it at once";
}

TEST(AnnotatedPicture, AccessibleTextCountsTheBoxes)
{
    const Redaction box(QUuid::createUuid(), NormRect{0.1, 0.1, 0.2, 0.2});
    const struct {
        QList<Redaction> boxes;
        QString text;
    } cases[] = {
        {{}, "Picture of step: Click Save"},
        {{box}, "Picture of step: Click Save, 1 hidden areas"},
        {{box, box, box}, "Picture of step: Click Save, 3 hidden areas"},
    };
    for (const auto &c : cases) {
        AnnotatedPicture picture(solid(20, 10, Qt::green), stepWith(std::nullopt, c.boxes), false);
        EXPECT_EQ(picture.accessibleName(), c.text);
    }
}

TEST(AnnotatedPicture, KeepsThePictureAspectAtTheGivenWidth)
{
    AnnotatedPicture picture(solid(1000, 500, Qt::green), stepWith(std::nullopt, {}), false);
    EXPECT_TRUE(picture.hasHeightForWidth());
    EXPECT_EQ(picture.heightForWidth(600), 300);
    picture.resize(600, 400);
    EXPECT_EQ(picture.pictureRect(), QRectF(0, 0, 600, 300));
}

// While its picture is read, the place of the picture is kept at its size;
// nothing can be drawn on it, and its boxes can be removed once it is there.
TEST(AnnotatedPicture, APlaceHeldForAPictureTakesNoBoxesUntilThePictureComes)
{
    const Redaction box(QUuid::createUuid(), NormRect{0.1, 0.1, 0.2, 0.2});
    AnnotatedPicture picture(QImage(), stepWith(NormPoint{0.5, 0.5}, {box}), true);
    picture.showPlaceholder(QSize(1000, 500));
    picture.resize(600, 300);
    EXPECT_TRUE(picture.hasHeightForWidth());
    EXPECT_EQ(picture.heightForWidth(600), 300);
    EXPECT_TRUE(picture.removeButtons().isEmpty());
    EXPECT_FALSE(picture.clickMark());
    std::vector<NormRect> added;
    QObject::connect(&picture, &AnnotatedPicture::addRequested,
                     [&](const NormRect &rect) { added.push_back(rect); });
    const auto dragAcross = [&] {
        send(&picture, QEvent::MouseButtonPress, {60, 30}, Qt::LeftButton);
        send(&picture, QEvent::MouseMove, {300, 150}, Qt::LeftButton);
        send(&picture, QEvent::MouseButtonRelease, {300, 150}, Qt::NoButton);
    };
    dragAcross();
    EXPECT_TRUE(added.empty());

    picture.setPicture(solid(1000, 500, Qt::green));
    EXPECT_EQ(picture.placeholderSize(), QSize());
    EXPECT_EQ(picture.removeButtons().size(), 1);
    EXPECT_TRUE(picture.clickMark());
    dragAcross();
    EXPECT_EQ(added.size(), 1u);
}

TEST(AnnotatedPicture, PaintsBoxesSolidAndTheMarkCentredOnTheClick)
{
    // 200 x 100 picture shown at 400 x 200: ring 18 px -> 36 on screen,
    // red line 7.2 wide centred 30.9 from the click.
    const QColor green(0, 200, 0);
    const Redaction box(QUuid::createUuid(), NormRect{0.5, 0.25, 0.25, 0.5});
    AnnotatedPicture picture(solid(200, 100, green), stepWith(NormPoint{0.25, 0.5}, {box}), false);
    picture.resize(400, 200);
    const QImage shot = picture.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(400, 200));

    const QColor boxColour = MarkStyle().redaction.toColor();
    for (const QPoint inside : {QPoint(202, 52), QPoint(297, 147), QPoint(250, 100)})
        EXPECT_LE(distance(shot.pixelColor(inside), boxColour), 2)
            << inside.x() << "," << inside.y();
    for (const QPoint outside :
         {QPoint(197, 100), QPoint(303, 100), QPoint(250, 47), QPoint(250, 153)})
        EXPECT_LE(distance(shot.pixelColor(outside), green), 2)
            << outside.x() << "," << outside.y();

    const auto mark = picture.clickMark();
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->centre, QPointF(100, 100));
    const QColor ring = MarkStyle().ring.toColor();
    const int r = qRound(mark->redLineRadius());
    for (const QPoint offset : {QPoint(r, 0), QPoint(-r, 0), QPoint(0, r), QPoint(0, -r)}) {
        const QPoint at = QPoint(100, 100) + offset;
        EXPECT_LE(distance(shot.pixelColor(at), ring), 12)
            << "red ring at " << at.x() << "," << at.y();
    }
    // Just inside the edge: white; the centre: the picture under the pale disc.
    EXPECT_GT(shot.pixelColor(100 + 35, 100).lightness(), 200);
    const QColor centre = shot.pixelColor(100, 100);
    EXPECT_GT(centre.red(), 20);
    EXPECT_GT(centre.green(), 150);
    // Outside the mark the picture is untouched.
    EXPECT_LE(distance(shot.pixelColor(100 + 40, 100), green), 2);
}
