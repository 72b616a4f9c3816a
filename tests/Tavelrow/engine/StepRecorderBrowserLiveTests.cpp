// Recording in web browsers of the system: clicks and key sequences on a
// local page of our own, and the steps each must give.

#include "StepRecorderLiveFixture.h"

#include "support/BrowserProcess.h"

namespace tavelrow::live {

using Browser = BrowserProcess::Kind;

static QString browserName(Browser browser)
{
    return browser == Browser::firefox ? "Firefox" : "Chromium";
}

void PrintTo(Browser browser, std::ostream *out)
{
    *out << browserName(browser).toStdString();
}

namespace {

const QString pageTitle = "Tavelrow Web Target";

// Where the page puts its controls, in pixels from the document's top left
// (the page sets them with absolute positions).
const QMap<QString, QPoint> places = {
    {"name", {220, 32}},    {"password", {220, 82}}, {"hint", {500, 82}},   {"checkbox", {27, 131}}, {"checkboxLabel", {90, 131}},
    {"select", {200, 184}}, {"button", {70, 245}},   {"link", {165, 245}}, {"message", {500, 160}}, {"empty", {500, 400}},
    {"size", {430, 244}},
};

// One thing the user does.
struct Act {
    // rightClickReadLate: a right-click this program gets to only once the
    // menu it opened is on the screen.
    enum Kind { click, rightClick, rightClickReadLate, type, tab, escape, chooseOption } kind;
    const char *what = ""; // a place for clicks, an option for chooseOption
    // Keys typed as fast as the display takes them, with no pause after
    // them: the browser may have moved the focus on before this program
    // looks at the first of them.
    bool burst = false;
};

struct Case {
    const char *name;
    std::vector<Act> acts;
    // The captions of the steps the acts must give, in order; "%1" stands
    // for the browser's name.
    std::vector<const char *> captions;
    // A case for one browser only; both when absent.
    std::optional<Browser> only = std::nullopt;
};

const Case cases[] = {
    {"typing in a field",
     {{Act::click, "name"}, {Act::type}},
     {"Click the Name field in %1", "Type text in the Name field in %1"}},
    {"Tab into a password field and type: no step",
     {{Act::click, "name"}, {Act::type}, {Act::tab}, {Act::type}},
     {"Click the Name field in %1", "Type text in the Name field in %1"}},
    {"Tab out of a field: no step",
     {{Act::click, "password"}, {Act::type}, {Act::tab}},
     {"Click the Password field in %1"}},
    {"Tab from a checkbox on: no step",
     {{Act::click, "checkbox"}, {Act::tab}, {Act::tab}},
     {"Select the Remember me checkbox in %1"}},
    // Chromium folds a checkbox's label into the checkbox's name and shows
    // nothing where the label is: a click there finds only the form.
    {"the checkbox's label",
     {{Act::click, "checkboxLabel"}},
     {"Click Remember me in %1"},
     Browser::firefox},
    // Web mail, chat and document editors type into an editable section,
    // not into a text field.
    {"typing in a rich-text field",
     {{Act::click, "message"}, {Act::type}},
     {"Click Message in %1", "Type text in the Message field in %1"}},
    {"a button and a link",
     {{Act::click, "button"}, {Act::click, "link"}},
     {"Click the Sign in button in %1", "Click the Help link in %1"}},
    // Keys in bursts: whatever the browser did with them first, none of a
    // password may count for another field.
    {"Tab into a password field and type, in one burst: no step",
     {{Act::click, "name"}, {Act::tab, "", true}, {Act::type, "", true}},
     {"Click the Name field in %1"}},
    {"type a password and Tab into a text field, in one burst: no step",
     {{Act::click, "password"}, {Act::type, "", true}, {Act::tab, "", true}},
     {"Click the Password field in %1"}},
    // The context menu opens on the press, over the page.
    {"a right-click that opens the context menu",
     {{Act::rightClick, "button"}, {Act::escape}},
     {"Right-click the Sign in button in %1"}},
    // The same with this program busy until the menu is open. Firefox opens
    // its menu beside the point, not over it.
    {"a right-click read once its context menu is open",
     {{Act::rightClickReadLate, "button"}, {Act::escape}},
     {"Right-click the Sign in button in %1"},
     Browser::chromium},
    {"a select list that lies over its select",
     {{Act::click, "size"}},
     {"Click the Size pop-up menu in %1"}},
    {"an option of a select list",
     {{Act::click, "select"}, {Act::chooseOption, "Sweden"}},
     {"Click the Country pop-up menu in %1", "Choose “Sweden” from the menu in %1"}},
};

class StepRecorderBrowserLive : public StepRecorderLive, public ::testing::WithParamInterface<Browser> {
protected:
    bool managed() const override { return true; }

    void SetUp() override
    {
        LiveTest::SetUp();
        if (!BrowserProcess::installed(GetParam()))
            GTEST_SKIP() << browserName(GetParam()).toStdString() << " is not installed";
        ASSERT_TRUE(keys.isValid());
        deliverInto(recorder, delivered, 2400, true);
        wm.emplace();
        browser = std::make_unique<BrowserProcess>(GetParam(), BrowserProcess::pages() + "/signin.html",
                                                   QRect(40, 40, 800, 600));
        const std::optional<QRect> document = browser->waitForDocument(pageTitle);
        ASSERT_TRUE(document.has_value()) << "the page did not show";
        origin = document->topLeft();
        // The page answers at its places once it is laid out.
        ASSERT_TRUE(waitUntil([&] {
            const QPoint p = at("button");
            const std::optional<ElementHit> hit = elements.elementAtPoint(p.x(), p.y());
            return hit && hit->info.name == "Sign in";
        }));
        ASSERT_TRUE(recorder.start());
    }

    QPoint at(const QString &place) const { return origin + places.value(place); }

    size_t clickSteps() const
    {
        size_t n = 0;
        for (const Delivery &d : delivered)
            n += d.step && d.step->kind != StepKind::typing;
        return n;
    }

    // Presses on the point and waits for the press's own step (typing steps
    // of keys before it come first), since the pointer's position is read
    // when the press is handled. The button is let go after that, as a
    // person's click lasts long enough: an option acts on release and its
    // list closes then.
    void pressForStep(const QPoint &p, int button = 1)
    {
        const size_t before = clickSteps();
        keys.moveTo(p);
        keys.buttonDown(button);
        const bool arrived = waitUntil([&] { return clickSteps() > before; });
        keys.buttonUp(button);
        ASSERT_TRUE(arrived);
    }

    // Whether a popup window (a context menu) opened beside the point, where
    // a menu opened there hangs.
    bool popupBeside(const QPoint &p)
    {
        const QPoint beside = p + QPoint(20, 20);
        const std::optional<WindowHit> w = windows.windowUnderPoint(beside.x(), beside.y());
        return w && w->layer != WindowLayer::normal;
    }

    // A key at a person's pace: this program looks at each key while the
    // browser acts on it, not after a burst of keys has already moved the
    // focus on.
    void tapAsAPerson(const char *key)
    {
        keys.tap(keys.keycodeNamed(key));
        waitUntil([] { return false; }, 60);
    }

    void act(const Act &a)
    {
        switch (a.kind) {
        case Act::click: {
            const QPoint p = lastPress = at(a.what);
            pressForStep(p);
            // A person types once the field shows its caret.
            const std::optional<ElementHit> hit = elements.elementAtPoint(p.x(), p.y());
            if (hit && (hit->info.role == "AXTextField" || QString(a.what) == "message")) {
                ASSERT_TRUE(waitUntil([&] {
                    const std::optional<ElementHit> focused = elements.focusedElement();
                    return focused && focused->identity == hit->identity;
                }));
            }
            break;
        }
        case Act::rightClick: {
            lastPress = at(a.what);
            // Chromium's menu covers the point: it opens between the
            // recorder's look at the screen and its read of the control.
            // Firefox's opens beside the point, and Firefox is never held
            // back: stopped at the wrong moment it keeps the X server
            // grabbed.
            const auto menuOpen = [&] { return popupBeside(lastPress); };
            if (GetParam() == Browser::chromium) {
                browser->pause();
                actAfterLookup([&] { browser->resume(); }, menuOpen);
            }
            pressForStep(lastPress, 3);
            hookedWindows.afterNextLookup = {};
            browser->resume();
            // A person reads the menu before closing it.
            ASSERT_TRUE(waitUntil(menuOpen));
            break;
        }
        case Act::rightClickReadLate: {
            lastPress = at(a.what);
            const size_t before = clickSteps();
            keys.moveTo(lastPress);
            keys.buttonDown(3);
            // The press waits for this thread while the menu opens.
            QDeadlineTimer patience(10000);
            while (!popupBeside(lastPress) && !patience.hasExpired())
                QThread::msleep(5);
            const bool opened = popupBeside(lastPress);
            const bool arrived = opened && waitUntil([&] { return clickSteps() > before; });
            keys.buttonUp(3);
            ASSERT_TRUE(opened);
            ASSERT_TRUE(arrived);
            break;
        }
        case Act::escape:
            keys.tap(keys.keycodeNamed("ESC"));
            ASSERT_TRUE(waitUntil([&] { return !popupBeside(lastPress); }));
            break;
        case Act::type:
            for (const char *key : {"AD01", "AD02", "AD03", "AC01"})
                a.burst ? keys.tap(keys.keycodeNamed(key)) : tapAsAPerson(key);
            break;
        case Act::tab:
            a.burst ? keys.tap(keys.keycodeNamed("TAB")) : tapAsAPerson("TAB");
            break;
        case Act::chooseOption: {
            const std::optional<QRect> option = browser->waitForListItem(a.what);
            ASSERT_TRUE(option.has_value());
            pressForStep(option->center());
            break;
        }
        }
    }

    std::unique_ptr<BrowserProcess> browser;
    QPoint origin;
    QPoint lastPress;
};

TEST_P(StepRecorderBrowserLive, EachSequenceGivesItsSteps)
{
    for (const Case &c : cases) {
        if (c.only && *c.only != GetParam())
            continue;
        SCOPED_TRACE(c.name);
        const size_t before = steps().size();
        for (const Act &a : c.acts) {
            act(a);
            if (::testing::Test::HasFatalFailure())
                return;
        }
        // Keys are handled when this program gets to them: a click on the
        // page's empty part, which takes no focus, comes after them all, so
        // its step proves every key before it was handled.
        pressForStep(at("empty"));
        std::vector<Step> made = steps();
        made.pop_back();
        QStringList got;
        for (size_t i = before; i < made.size(); ++i)
            got << made[i].caption;
        QStringList want;
        for (const char *caption : c.captions)
            want << QString(caption).arg(made.back().appName);
        EXPECT_EQ(got, want);
        // Nothing typed into a password field is a step, however the field
        // was reached.
        for (size_t i = before; i < made.size(); ++i)
            EXPECT_FALSE(made[i].kind == StepKind::typing && made[i].element && made[i].element->isSecure);
    }
}

INSTANTIATE_TEST_SUITE_P(Browsers, StepRecorderBrowserLive, ::testing::Values(Browser::chromium, Browser::firefox),
                         [](const ::testing::TestParamInfo<Browser> &info) {
                             return browserName(info.param).toStdString();
                         });

} // namespace
} // namespace tavelrow::live
