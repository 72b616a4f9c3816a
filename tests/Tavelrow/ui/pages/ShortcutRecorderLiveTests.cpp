// The shortcut recorder against a real X server and keymap: run under
// scripts/harness.

#include "AppModelFixture.h"

#include "Tavelrow/engine/Hotkeys.h"
#include "Tavelrow/ui/pages/ShortcutRecorder.h"
#include "platform/GlobalKeyGrab.h"
#include "support/LiveSession.h"
#include "x11/SyntheticInput.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace tavelrow;
using namespace tavelrow::testing;

namespace {

constexpr quint32 keyK = 40;
constexpr int patience = tavelrow::live::patienceMs;

class ShortcutRecorderLive : public AppModelTest {
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        ASSERT_TRUE(input.isValid()) << "needs an X display with XTest; run under scripts/harness";
        grab = makeX11KeyGrab();
        hotkeys = std::make_unique<Hotkeys>(*grab);
        permissions.accessibility = permissions.screenCapture = true;
        model().setPorts({&recorder, hotkeys.get(), &permissions, &desktop});
        model().registerShortcut();
        ASSERT_FALSE(model().shortcutRefused());
    }
    void TearDown() override
    {
        window.reset();
        dropModel();
        hotkeys.reset();
        grab.reset();
        AppModelTest::TearDown();
    }

    SyntheticInput input;
    std::unique_ptr<GlobalKeyGrab> grab;
    std::unique_ptr<Hotkeys> hotkeys;
    std::unique_ptr<QWidget> window;
};

} // namespace

TEST_F(ShortcutRecorderLive, TakesATypedShortcutThatThenStartsARecording)
{
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    auto *recorderControl = new ShortcutRecorder(model(), window.get());
    layout->addWidget(recorderControl);
    window->resize(400, 120);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Keys go where the pointer is when no window manager gives the focus.
    input.moveTo(window->mapToGlobal(window->rect().center()));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), patience));

    const QPushButton *button = recorderControl->shortcutButton();
    input.click(button->mapToGlobal(button->rect().center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorderControl->isWaiting(); }, patience));

    input.tapWithCtrlAltSuper(input.keycode(keyK));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorderControl->isWaiting(); }, patience));
    const Shortcut expected{keyK, Modifiers::control | Modifiers::option | Modifiers::command};
    EXPECT_EQ(model().config().recordShortcut, expected);
    EXPECT_FALSE(model().shortcutRefused());
    EXPECT_EQ(button->text(), "Ctrl+Alt+Super+K");
    EXPECT_FALSE(model().isRecording());

    // The new global shortcut works from anywhere, the pointer off the window.
    window->hide();
    input.tapWithCtrlAltSuper(input.keycode(keyK));
    EXPECT_TRUE(QTest::qWaitFor([&] { return model().isRecording(); }, patience));
}
