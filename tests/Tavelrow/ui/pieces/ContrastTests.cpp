// Every text of the pages reaches the WCAG AA contrast against what it is
// drawn on, measured from the pixels the widgets paint, in the default
// light palette and in a dark one with a light accent.
#include "AppModelFixture.h"

#include "Tavelrow/ui/app/AboutDialog.h"
#include "Tavelrow/ui/app/AppActions.h"
#include "Tavelrow/ui/app/TrayMenu.h"
#include "Tavelrow/ui/editor/EditorView.h"
#include "Tavelrow/ui/editor/GrowingTextEdit.h"
#include "Tavelrow/ui/editor/StepDetail.h"
#include "Tavelrow/ui/pages/PageScroller.h"
#include "Tavelrow/ui/pages/SetupPage.h"
#include "Tavelrow/ui/pages/ShortcutRecorder.h"
#include "Tavelrow/ui/pieces/Chip.h"
#include "Tavelrow/ui/pieces/ElidedLineEdit.h"
#include "Tavelrow/ui/pieces/ClampedLabel.h"
#include "Tavelrow/ui/pieces/KeyCap.h"
#include "Tavelrow/ui/pieces/Style.h"
#include "Tavelrow/ui/window/MainView.h"
#include "Tavelrow/ui/window/MainWindow.h"
#include "Tavelrow/ui/window/RecordButton.h"
#include "Tavelrow/ui/window/Sidebar.h"
#include "Tavelrow/ui/window/SidebarModel.h"
#include "TavelrowKit/SampleRecording.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>

#include <map>
#include <memory>

using namespace tavelrow;
using namespace tavelrow::testing;

namespace {

// Text is drawn three times larger, so that its strokes cover whole pixels
// of the text's own colour.
constexpr qreal scale = 3;

QImage render(QWidget &top)
{
    QImage image(top.size() * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(top.palette().color(QPalette::Window));
    QPainter painter(&image);
    top.render(&painter);
    return image;
}

struct Measure {
    double ratio = 21;
    QColor text;
    QColor background;
};

// Within the area: the background is the most common colour; the text is
// the colour that stands out most from it.
std::optional<Measure> measure(const QImage &image, const QRect &area)
{
    const QRect pixels = QRect(area.topLeft() * scale, area.size() * scale) & image.rect();
    QHash<QRgb, int> counts;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            ++counts[line[x] | 0xff000000];
    }
    if (counts.size() < 2)
        return std::nullopt;
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    Measure best{1, {}, QColor(background)};
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = Style::contrast(QColor(it.key()), best.background);
        if (ratio > best.ratio - 1e-9 && it.key() != background) {
            best.ratio = ratio;
            best.text = QColor(it.key());
        }
    }
    return best;
}

// The text of a widget that shows one, else nothing.
QString textOf(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->pixmap().isNull() ? label->text() : QString();
    if (const auto *clamped = qobject_cast<const ClampedLabel *>(widget))
        return clamped->text();
    if (const auto *chip = qobject_cast<const Chip *>(widget))
        return chip->text();
    if (const auto *cap = qobject_cast<const KeyCap *>(widget))
        return cap->text();
    if (qobject_cast<const RecordButton *>(widget))
        return {}; // two lines in one area; measured on its own below
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return {};
}

// Set TAVELROW_SCREENSHOT_DIR to keep a picture of each place measured.
void saveShot(QWidget &top, QString name)
{
    const QString dir = qEnvironmentVariable("TAVELROW_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    const bool dark = Style::isDark(QApplication::palette());
    name.replace(QRegularExpression(QStringLiteral("[^a-zA-Z]+")), QStringLiteral("-"));
    top.grab().save(dir + "/contrast-" + name + (dark ? "-dark" : "-light") + ".png");
}

// Lets the event loop run until a pass moves no widget. A change deep in a
// page (a permission card showing its steps once the poll finds the
// permission missing) climbs one nested widget per pass, each level's layout
// request posted while the level below is laid out; a picture taken in
// between shows the page squeezed into its old height.
void settleLayouts(QWidget &top)
{
    const auto geometries = [&top] {
        QList<QRect> all;
        for (const QWidget *widget : top.findChildren<QWidget *>())
            all << (widget->isVisible() ? widget->geometry() : QRect());
        return all;
    };
    QList<QRect> before;
    for (int pass = 0; pass < 20; ++pass) {
        QApplication::processEvents();
        QList<QRect> now = geometries();
        if (now == before)
            return;
        before = std::move(now);
    }
    ADD_FAILURE() << "the layout never settled";
}

// A scrolling page grows to fit its texts: each wrapped label gets the
// height its lines need.
void expectUnsqueezed(QWidget &top, const char *where)
{
    for (const PageScroller *scroller : top.findChildren<PageScroller *>()) {
        for (const ClampedLabel *label : scroller->findChildren<ClampedLabel *>()) {
            if (!label->isVisibleTo(&top))
                continue;
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << where << ": \"" << label->text().left(60).toStdString() << "\"";
        }
    }
}

// Measures every visible text widget inside `top` and reports those under
// the minimum.
void expectReadable(QWidget &top, const char *where)
{
    settleLayouts(top);
    expectUnsqueezed(top, where);
    saveShot(top, QString::fromLatin1(where));
    const QImage image = render(top);
    int measured = 0;
    for (QWidget *widget : top.findChildren<QWidget *>()) {
        const QString text = textOf(widget).trimmed();
        if (text.isEmpty() || !widget->isVisibleTo(&top))
            continue;
        const QRect shown = widget->visibleRegion().boundingRect();
        if (shown.isEmpty())
            continue;
        const QRect area(widget->mapTo(&top, shown.topLeft()), shown.size());
        const std::optional<Measure> found = measure(image, area);
        if (!found)
            continue;
        ++measured;
        EXPECT_GE(found->ratio, Style::minimumContrast)
            << where << ": \"" << text.left(60).toStdString() << "\" ("
            << widget->metaObject()->className() << ") " << found->text.name().toStdString()
            << " on " << found->background.name().toStdString();
    }
    EXPECT_GT(measured, 0) << where;
}

// How well a field's edge stands out from what lies on either side of it,
// read across its left and its top edge halfway along: the edge pixel is the
// one between the two sides that differs most from both.
double edgeContrast(const QImage &image, const QRect &field)
{
    const auto across = [&](QPoint outside, QPoint inside, QPoint step) {
        const auto at = [&](QPoint p) { return QColor(image.pixel(p)); };
        const QColor out = at(outside);
        const QColor in = at(inside);
        double best = 1;
        for (QPoint p = outside + step; p != inside; p += step)
            best = std::max(best, std::min(Style::contrast(at(p), out), Style::contrast(at(p), in)));
        return best;
    };
    const int s = int(scale);
    const QPoint middle = field.center() * s;
    const int left = field.left() * s;
    const int top = field.top() * s;
    return std::min(across({left - 2 * s, middle.y()}, {left + 3 * s, middle.y()}, {1, 0}),
                    across({middle.x(), top - 2 * s}, {middle.x(), top + 3 * s}, {0, 1}));
}

// A dark palette in the manner of the common desktop themes: a light accent
// under light highlighted text, and half-transparent placeholder text.
QPalette darkPalette()
{
    QPalette p = QApplication::style()->standardPalette();
    const QColor ink(0xef, 0xf0, 0xf1);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, QColor(0x31, 0x36, 0x3b));
        p.setColor(group, QPalette::WindowText, ink);
        p.setColor(group, QPalette::Base, QColor(0x23, 0x26, 0x29));
        p.setColor(group, QPalette::AlternateBase, QColor(0x2a, 0x2e, 0x32));
        p.setColor(group, QPalette::Text, ink);
        p.setColor(group, QPalette::Button, QColor(0x3b, 0x40, 0x45));
        p.setColor(group, QPalette::ButtonText, ink);
        p.setColor(group, QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
        p.setColor(group, QPalette::HighlightedText, ink);
        p.setColor(group, QPalette::PlaceholderText, QColor(0xef, 0xf0, 0xf1, 0x80));
        p.setColor(group, QPalette::Light, QColor(0x4a, 0x50, 0x56));
        p.setColor(group, QPalette::Midlight, QColor(0x40, 0x45, 0x4a));
        p.setColor(group, QPalette::Mid, QColor(0x2b, 0x2f, 0x33));
        p.setColor(group, QPalette::Dark, QColor(0x1b, 0x1e, 0x20));
        p.setColor(group, QPalette::Shadow, QColor(0x10, 0x10, 0x10));
    }
    return p;
}

class ContrastTest : public AppModelTest, public ::testing::WithParamInterface<const char *> {
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        m_saved = QApplication::palette();
        if (std::string(GetParam()) == "dark")
            QApplication::setPalette(darkPalette());
        else
            QApplication::setPalette(QApplication::style()->standardPalette());
    }
    void TearDown() override
    {
        m_window.reset();
        m_actions.reset();
        QApplication::setPalette(m_saved);
        AppModelTest::TearDown();
    }

    // The main window, shown at a size that fits every page; its view.
    MainView *showMainWindow()
    {
        m_actions = std::make_unique<AppActions>(model());
        m_window = std::make_unique<MainWindow>(model(), *m_actions);
        m_window->resize(1180, 900);
        m_window->show();
        return m_window->findChild<MainView *>();
    }

    // Three recordings, the second one shown with its first step selected.
    void addSamples()
    {
        QList<Recording> samples;
        for (int i = 0; i < 3; ++i) {
            samples.append(SampleRecording::build(model().store(),
                                                  QStringLiteral("Recording %1").arg(i + 1),
                                                  Date{8.18e8 - i * 86400.0 * 3}));
        }
        model().setRecordings(samples);
        model().setAccessibility(true);
        m_samples = samples;
    }

    QPalette m_saved;
    QList<Recording> m_samples;
    std::unique_ptr<AppActions> m_actions;
    std::unique_ptr<MainWindow> m_window;
};

TEST_P(ContrastTest, PagesOfTheMainWindow)
{
    addSamples();
    MainView *view = showMainWindow();
    ASSERT_NE(view, nullptr);
    MainWindow &window = *m_window;

    view->selectPane(Pane::setup());
    expectReadable(window, "Setup");
    view->selectPane(Pane::help());
    expectReadable(window, "How to Use");
    // The editor with a click step, then with a typing step and a changed
    // caption (the link back to the written one).
    // The editor of the live recording (its red chip), with a click step.
    model().setLiveID(m_samples[1].id);
    model().setIsRecording(true);
    view->selectPane(Pane::recording(m_samples[1].id));
    expectReadable(window, "editor");
    Recording edited = m_samples[1];
    for (Step &step : edited.steps) {
        if (step.kind == StepKind::typing) {
            model().setSelectedStep(step.id);
            break;
        }
    }
    model().updateRecording(edited.id, [&](Recording &r) {
        r.setCaption(*model().selectedStep(), QStringLiteral("Type the name"));
    });
    expectReadable(window, "editor, typing step");
}

TEST_P(ContrastTest, AboutBox)
{
    AboutDialog about;
    about.show();
    expectReadable(about, "About");
}

TEST_P(ContrastTest, SidebarDatesPlainAndSelected)
{
    addSamples();
    AppActions actions(model());
    MainWindow window(model(), actions);
    auto *view = window.findChild<MainView *>();
    ASSERT_NE(view, nullptr);
    window.resize(1180, 780);
    window.show();
    QListView *list = view->sidebar()->list();
    view->selectPane(Pane::recording(m_samples[0].id));
    for (const bool focused : {false, true}) {
        if (focused) {
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            list->setFocus();
        }
        QApplication::processEvents();
        saveShot(window, focused ? QStringLiteral("sidebar focused") : QStringLiteral("sidebar"));
        const QImage image = render(window);
        // Each recording's row: its title above, its count and date below.
        int rows = 0;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            const QRect rect = list->visualRect(index);
            if (index.data(SidebarModel::KindRole).toInt() != int(SidebarModel::Kind::recording))
                continue;
            const QRect lower(
                list->viewport()->mapTo(&window, rect.topLeft() + QPoint(0, rect.height() / 2 + 1)),
                QSize(rect.width(), rect.height() / 2 - 2));
            const std::optional<Measure> found = measure(image, lower);
            ASSERT_TRUE(found);
            ++rows;
            EXPECT_GE(found->ratio, Style::minimumContrast)
                << "row " << row << (focused ? " (list focused) " : " ")
                << found->text.name().toStdString() << " on "
                << found->background.name().toStdString();
        }
        EXPECT_EQ(rows, 3);
    }
}

TEST_P(ContrastTest, RecordButtonBothLinesIdleAndRecording)
{
    for (const bool recording : {false, true}) {
        const QColor fill = RecordButton::fillColor(recording, QApplication::palette());
        EXPECT_GE(Style::contrast(Qt::white, fill), Style::minimumContrast) << recording;
        EXPECT_GE(Style::contrast(RecordButton::captionColor(), fill), Style::minimumContrast)
            << recording;
    }
    // As painted: the title's white on the fill.
    RecordButton button(model());
    button.resize(230, button.sizeHint().height());
    button.show();
    const QImage image = render(button);
    const std::optional<Measure> found = measure(image, button.rect());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->background, button.fillColor());
    EXPECT_GE(found->ratio, Style::minimumContrast);
}

TEST_P(ContrastTest, ShortcutRecorderWaitingAndRefusing)
{
    SetupPage page(model());
    page.resize(800, 1400);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    ShortcutRecorder *recorder = page.shortcutRecorder();
    recorder->start();
    // A key without a modifier is refused with a hint beside the button.
    constexpr quint32 xK = 37 + 8;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, xK, 0, 0, QStringLiteral("k"));
    QApplication::sendEvent(&page, &press);
    ASSERT_TRUE(recorder->hintLabel()->isVisibleTo(recorder));
    expectReadable(*recorder, "shortcut recorder, waiting");
    saveShot(page, QStringLiteral("shortcut-recorder"));
    recorder->stop();
}

TEST_P(ContrastTest, CaptionAndNoteFieldEdges)
{
    addSamples();
    const Recording &recording = m_samples[1];
    StepDetail detail(model(), recording.id);
    detail.showStep(recording.steps[0].id);
    detail.resize(760, 900);
    detail.show();
    settleLayouts(detail);
    saveShot(detail, QStringLiteral("field edges"));
    const QImage image = render(detail);
    for (GrowingTextEdit *field : {detail.captionField(), detail.noteField()}) {
        ASSERT_FALSE(field->hasFocus());
        const QRect area(field->mapTo(&detail, QPoint(0, 0)), field->size());
        EXPECT_GE(edgeContrast(image, area), Style::minimumEdgeContrast)
            << field->accessibleName().toStdString();
    }
}

// An empty field's placeholder says what goes in it, and is read as text:
// in the colour the field paints it with, and as painted.
TEST_P(ContrastTest, PlaceholdersOfTheCaptionAndNoteFields)
{
    addSamples();
    const Recording &recording = m_samples[1];
    const Step &step = recording.steps[0];
    model().updateRecording(recording.id, [&](Recording &r) { r.setNote(step.id, QString()); });
    StepDetail detail(model(), recording.id);
    detail.showStep(step.id);
    detail.resize(760, 900);
    detail.show();
    settleLayouts(detail);
    for (GrowingTextEdit *field : {detail.captionField(), detail.noteField()}) {
        const QPalette &colours = field->palette();
        EXPECT_GE(Style::contrast(colours.color(QPalette::Active, QPalette::PlaceholderText),
                                  colours.color(QPalette::Active, QPalette::Base)),
                  Style::minimumContrast)
            << field->accessibleName().toStdString();
    }
    GrowingTextEdit *note = detail.noteField();
    ASSERT_TRUE(note->text().isEmpty());
    saveShot(detail, QStringLiteral("note placeholder"));
    const QImage image = render(detail);
    const QRect inside(note->viewport()->mapTo(&detail, QPoint(0, 0)), note->viewport()->size());
    const std::optional<Measure> found = measure(image, inside);
    ASSERT_TRUE(found);
    EXPECT_GE(found->ratio, Style::minimumContrast)
        << found->text.name().toStdString() << " on " << found->background.name().toStdString();
}

// A recording without a title shows the title field's placeholder, drawn on
// the header rather than in a box.
TEST_P(ContrastTest, PlaceholderOfAnEmptyTitle)
{
    addSamples();
    const QUuid id = m_samples[1].id;
    model().renameRecording(id, QString());
    MainView *view = showMainWindow();
    ASSERT_NE(view, nullptr);
    MainWindow &window = *m_window;
    view->selectPane(Pane::recording(id));
    auto *editor = window.findChild<EditorView *>();
    ASSERT_NE(editor, nullptr);
    ElidedLineEdit *title = editor->titleField();
    ASSERT_TRUE(title->text().isEmpty());
    title->clearFocus();
    settleLayouts(window);
    saveShot(window, QStringLiteral("empty title"));
    const QImage image = render(window);
    const std::optional<Measure> found =
        measure(image, QRect(title->mapTo(&window, QPoint(0, 0)), title->size()));
    ASSERT_TRUE(found);
    EXPECT_GE(found->ratio, Style::minimumContrast)
        << found->text.name().toStdString() << " on " << found->background.name().toStdString();
}

// The menu's status and notice lines are not commands, yet are read.
TEST_P(ContrastTest, TrayMenuTextLines)
{
    model().showNotice(QStringLiteral("Recorded 4 steps."));
    AppActions actions(model());
    TrayMenu tray(model(), actions, [] { return std::nullopt; });
    QMenu *menu = tray.menu();
    menu->popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    saveShot(*menu, QStringLiteral("tray menu"));
    const QImage image = render(*menu);
    int lines = 0;
    for (QAction *action : menu->actions()) {
        if (action->objectName() != "status" && action->objectName() != "notice")
            continue;
        ++lines;
        ASSERT_TRUE(action->isVisible()) << action->text().toStdString();
        EXPECT_FALSE(action->isEnabled()) << "a text line is not a command";
        const std::optional<Measure> found = measure(image, menu->actionGeometry(action));
        ASSERT_TRUE(found) << action->text().toStdString();
        EXPECT_GE(found->ratio, Style::minimumContrast)
            << action->text().toStdString() << " " << found->text.name().toStdString()
            << " on " << found->background.name().toStdString();
    }
    EXPECT_EQ(lines, 2);
    menu->hide();
}

INSTANTIATE_TEST_SUITE_P(Palettes, ContrastTest, ::testing::Values("light", "dark"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
