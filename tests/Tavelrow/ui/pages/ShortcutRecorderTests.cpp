#include "AppModelFixture.h"

#include "Tavelrow/ui/pages/ShortcutRecorder.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using namespace tavelrow;
using namespace tavelrow::testing;

namespace {

// X key codes (kernel key number + 8).
constexpr quint32 xR = 19 + 8;
constexpr quint32 xK = 37 + 8;
constexpr quint32 xA = 30 + 8;
constexpr quint32 xEscape = 1 + 8;
constexpr quint32 xControlL = 29 + 8;

constexpr auto ctrlAltSuper = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

using Registration = fakes::FakeHotkey::Registration;
const Registration standardRegistration{15, 14};

class ShortcutRecorderTest : public AppModelTest {
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        model().registerShortcut();
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        m_field = new QLineEdit(m_window.get());
        layout->addWidget(m_field);
        m_recorder = new ShortcutRecorder(model(), m_window.get());
        layout->addWidget(m_recorder);
        m_window->show();
    }
    void TearDown() override
    {
        m_window.reset();
        AppModelTest::TearDown();
    }

    // A key press as the X server delivers it, to whichever widget has the
    // focus: the recorder's filter sees every key of the program.
    void press(quint32 scanCode, int key, Qt::KeyboardModifiers modifiers)
    {
        // Letters carry their text, as they would into a line edit.
        const QString text =
            key >= Qt::Key_A && key <= Qt::Key_Z ? QString(QChar(key)).toLower() : QString();
        QKeyEvent event(QEvent::KeyPress, key, modifiers, scanCode, 0, 0, text);
        QApplication::sendEvent(m_field, &event);
    }

    ShortcutRecorder &recorder() { return *m_recorder; }
    QLineEdit &field() { return *m_field; }
    QWidget &window() { return *m_window; }

    bool hintShown() { return m_recorder->hintLabel()->isVisibleTo(m_recorder); }

private:
    std::unique_ptr<QWidget> m_window;
    QLineEdit *m_field = nullptr;
    ShortcutRecorder *m_recorder = nullptr;
};

} // namespace

TEST_F(ShortcutRecorderTest, ShowsTheShortcutTheLinuxWay)
{
    EXPECT_EQ(recorder().shortcutButton()->text(), "Ctrl+Alt+Super+R");
    EXPECT_EQ(recorder().shortcutButton()->accessibleName(), "Shortcut: Ctrl+Alt+Super+R");
    EXPECT_FALSE(recorder().standardButton()->isVisibleTo(&recorder()));

    model().editConfig([](TavelrowConfig &config) {
        config.recordShortcut = {53, Modifiers::command};
    });
    EXPECT_EQ(recorder().shortcutButton()->text(), "Super+Esc");
    EXPECT_TRUE(recorder().standardButton()->isVisibleTo(&recorder()));
    EXPECT_EQ(recorder().standardButton()->text(), "Use Ctrl+Alt+Super+R");

    recorder().standardButton()->click();
    EXPECT_EQ(model().config().recordShortcut, Shortcut::standard());
}

TEST_F(ShortcutRecorderTest, TakesAUsableCombinationAndRegistersItAgain)
{
    recorder().shortcutButton()->click();
    ASSERT_TRUE(recorder().isWaiting());
    EXPECT_EQ(hotkey.active, std::nullopt) << "the global shortcut is away while waiting";
    EXPECT_EQ(recorder().shortcutButton()->text(), "Type a shortcut…");
    EXPECT_EQ(recorder().shortcutButton()->accessibleName(),
              "Recording a shortcut. Press keys now, Escape to cancel.");
    EXPECT_FALSE(recorder().standardButton()->isVisibleTo(&recorder()));

    // Modifier keys go down first and on their own: they are no shortcut.
    press(xControlL, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(recorder().isWaiting());
    EXPECT_FALSE(hintShown());

    press(xK, Qt::Key_K, ctrlAltSuper);
    EXPECT_FALSE(recorder().isWaiting());
    const Shortcut taken{40, Modifiers::control | Modifiers::option | Modifiers::command};
    EXPECT_EQ(model().config().recordShortcut, taken);
    EXPECT_EQ(hotkey.active, (Registration{40, 14}));
    EXPECT_EQ(recorder().shortcutButton()->text(), "Ctrl+Alt+Super+K");
    EXPECT_TRUE(readFile(configPath()).contains("\"keyCode\": 40"));
    EXPECT_TRUE(field().text().isEmpty()) << "the keys reached the focused field";
}

TEST_F(ShortcutRecorderTest, RefusedKeysShowTheHintAndKeepWaiting)
{
    recorder().start();
    press(xR, Qt::Key_R, Qt::NoModifier);
    EXPECT_TRUE(recorder().isWaiting());
    EXPECT_TRUE(hintShown());
    EXPECT_EQ(recorder().hintLabel()->text(), "Add Ctrl, Alt or Super");

    press(xR, Qt::Key_R, Qt::ShiftModifier);
    EXPECT_TRUE(recorder().isWaiting());
    EXPECT_EQ(model().config().recordShortcut, Shortcut::standard());
    EXPECT_EQ(hotkey.active, std::nullopt);

    press(xR, Qt::Key_R, Qt::AltModifier);
    EXPECT_FALSE(recorder().isWaiting());
    EXPECT_EQ(model().config().recordShortcut, (Shortcut{15, Modifiers::option}));
}

// The hint explains a key the wait refused: however the wait ends, the hint
// goes with it, and the shortcut shown stands alone again. The same in a
// light and a dark palette.
TEST_F(ShortcutRecorderTest, TheHintGoesWhenTheWaitThatShowedItEnds)
{
    const struct Case {
        const char *name;
        std::function<void()> end;
        Shortcut after;
    } cases[] = {
        {"Escape", [this] { press(xEscape, Qt::Key_Escape, Qt::NoModifier); },
         Shortcut::standard()},
        {"a second click", [this] { recorder().shortcutButton()->click(); }, Shortcut::standard()},
        {"a usable combination", [this] { press(xK, Qt::Key_K, ctrlAltSuper); },
         Shortcut{40, Modifiers::control | Modifiers::option | Modifiers::command}},
        {"leaving the page",
         [this] {
             window().hide();
             window().show();
         },
         Shortcut::standard()},
    };
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    dark.setColor(QPalette::Window, QColor(0x31, 0x36, 0x3b));
    dark.setColor(QPalette::WindowText, QColor(0xef, 0xf0, 0xf1));
    dark.setColor(QPalette::Button, QColor(0x3b, 0x40, 0x45));
    dark.setColor(QPalette::ButtonText, QColor(0xef, 0xf0, 0xf1));
    for (const QPalette &look : {saved, dark}) {
        QApplication::setPalette(look);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(look == dark ? "dark" : "light");
            model().editConfig(
                [](TavelrowConfig &config) { config.recordShortcut = Shortcut::standard(); });
            recorder().shortcutButton()->click();
            press(xA, Qt::Key_A, Qt::NoModifier);
            ASSERT_TRUE(hintShown());
            c.end();
            EXPECT_FALSE(recorder().isWaiting());
            EXPECT_EQ(model().config().recordShortcut, c.after);
            EXPECT_EQ(recorder().shortcutButton()->text(), c.after.linuxText());
            EXPECT_FALSE(hintShown());
        }
    }
    QApplication::setPalette(saved);
}

TEST_F(ShortcutRecorderTest, EscapeCancelsButSuperEscapeIsAShortcut)
{
    recorder().start();
    press(xEscape, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(recorder().isWaiting());
    EXPECT_EQ(model().config().recordShortcut, Shortcut::standard());
    EXPECT_EQ(hotkey.active, standardRegistration);

    recorder().start();
    press(xEscape, Qt::Key_Escape, Qt::MetaModifier);
    EXPECT_FALSE(recorder().isWaiting());
    EXPECT_EQ(model().config().recordShortcut, (Shortcut{53, Modifiers::command}));
    EXPECT_EQ(hotkey.active, (Registration{53, 8}));
}

TEST_F(ShortcutRecorderTest, SecondClickEndsTheWaitWithTheShortcutUnchanged)
{
    recorder().shortcutButton()->click();
    recorder().shortcutButton()->click();
    EXPECT_FALSE(recorder().isWaiting());
    EXPECT_EQ(hotkey.active, standardRegistration);
}

TEST_F(ShortcutRecorderTest, GoingAwayWhileWaitingRegistersTheShortcutAgain)
{
    recorder().start();
    ASSERT_EQ(hotkey.active, std::nullopt);
    window().hide();
    EXPECT_FALSE(recorder().isWaiting());
    EXPECT_EQ(hotkey.active, standardRegistration);

    window().show();
    recorder().start();
    hotkey.active.reset();
    delete &recorder();
    EXPECT_EQ(hotkey.active, standardRegistration);
    // Keys reach the program again.
    press(xK, Qt::Key_K, Qt::NoModifier);
    EXPECT_EQ(field().text(), "k");
}

TEST_F(ShortcutRecorderTest, RefusedRegistrationKeepsTheNewSetting)
{
    recorder().start();
    hotkey.accept = false;
    press(xK, Qt::Key_K, ctrlAltSuper);
    EXPECT_EQ(model().config().recordShortcut.keyCode, 40u);
    EXPECT_TRUE(model().shortcutRefused());
}

TEST_F(ShortcutRecorderTest, TheProgramsShortcutsDoNotFireWhileWaiting)
{
    auto *quit = new QAction(&window());
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    window().addAction(quit);
    int fired = 0;
    QObject::connect(quit, &QAction::triggered, [&] { ++fired; });
    window().activateWindow();
    field().setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));

    QTest::keyClick(&field(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(fired, 1) << "the shortcut works when nobody waits";

    recorder().start();
    QTest::keyClick(&field(), Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(&field(), Qt::Key_A);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(field().text().isEmpty());
    EXPECT_TRUE(recorder().isWaiting());
}
