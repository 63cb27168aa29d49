// The RemoteDesktop portal's keyboard against a stand-in portal on a private bus: the
// session's calls in order and the keys sent once it runs, the session ending with the
// object, and each way the desktop can say no, after which nothing is sent and the user
// is not asked again. And which sessions count as Wayland.
#include "platform/input/ApplicationKeyboard.h"
#include "platform/input/InputSession.h"
#include "platform/input/RemoteDesktopKeyboard.h"

#include "tests/support/FakeRemoteDesktopPortal.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <memory>

namespace vantle {
namespace {

using Answer = test::FakeRemoteDesktopPortal::Answer;
using KeyEvent = test::FakeRemoteDesktopPortal::KeyEvent;
using State = RemoteDesktopKeyboard::State;

TEST(RemoteDesktopKeyboardTest, KeysPressedBeforeTheSessionRunsAreSentInOrderAndTheSessionEndsWithTheKeyboard)
{
    auto portal = std::make_unique<test::FakeRemoteDesktopPortal>(Answer::grant);
    VANTLE_REQUIRE_READY(portal->start());
    {
        RemoteDesktopKeyboard keyboard(portal->busAddress());
        // Both presses come before the portal has answered a thing.
        EXPECT_TRUE(keyboard.press('k', ApplicationKeyboard::control | ApplicationKeyboard::shift));
        EXPECT_TRUE(keyboard.press(0xffc2 /* F5 */, 0));
        ASSERT_TRUE(test::spinUntil([&] { return portal->keyEvents().size() == 8; }, 20000))
            << portal->calls().join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(keyboard.state(), State::ready);
        const std::vector<KeyEvent> expected{{KEY_LEFTSHIFT, 1}, {KEY_LEFTCTRL, 1}, {KEY_K, 1}, {KEY_K, 0},
                                             {KEY_LEFTCTRL, 0}, {KEY_LEFTSHIFT, 0}, {KEY_F5, 1}, {KEY_F5, 0}};
        EXPECT_EQ(portal->keyEvents(), expected);
        QStringList calls = portal->calls().mid(0, 3);
        EXPECT_EQ(calls, (QStringList{"CreateSession", "SelectDevices types=1", "Start"}));
        EXPECT_EQ(portal->startedSessions(), 1);

        // A key without an evdev code sends nothing; a later key goes at once on the same session.
        EXPECT_FALSE(keyboard.press(0x20ac /* EuroSign */, 0));
        EXPECT_TRUE(keyboard.press('1', ApplicationKeyboard::alt));
        ASSERT_TRUE(test::spinUntil([&] { return portal->keyEvents().size() == 12; }, 20000));
        EXPECT_EQ(portal->startedSessions(), 1);
        EXPECT_EQ(portal->closedSessions(), 0);
    }
    EXPECT_TRUE(test::spinUntil([&] { return portal->closedSessions() == 1; }, 20000))
        << "the session outlived the keyboard's connection";
}

// Each way the desktop says no ends in its own state, sends nothing, and asks the user at
// most once, however many keys follow.
TEST(RemoteDesktopKeyboardTest, ADesktopThatSaysNoGetsNoKeysAndIsNotAskedAgain)
{
    const struct {
        const char* name;
        Answer answer;
        State state;
        QStringList calls;
    } cases[] = {
        {"refused", Answer::refuse, State::refused, {"CreateSession", "SelectDevices types=1", "Start"}},
        {"pointer only", Answer::grantPointerOnly, State::noKeyboard,
         {"CreateSession", "SelectDevices types=1", "Start", "Session.Close"}},
        {"no interface", Answer::absent, State::absent, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto portal = std::make_unique<test::FakeRemoteDesktopPortal>(c.answer);
        VANTLE_REQUIRE_READY(portal->start());
        RemoteDesktopKeyboard keyboard(portal->busAddress());
        keyboard.prepare();
        ASSERT_TRUE(test::spinUntil([&] { return keyboard.state() == c.state; }, 20000)) << int(keyboard.state());
        EXPECT_FALSE(keyboard.usable());
        EXPECT_FALSE(keyboard.press('a', 0));
        keyboard.prepare();
        test::spinEvents();
        EXPECT_EQ(portal->calls(), c.calls);
        EXPECT_TRUE(portal->keyEvents().empty());
    }
}

TEST(RemoteDesktopKeyboardTest, WaylandIsTheSessionsDisplayOrItsType)
{
    EXPECT_EQ(InputSession::of("wayland-0", nullptr), InputSession::Kind::wayland);
    EXPECT_EQ(InputSession::of("wayland-0", "x11"), InputSession::Kind::wayland);
    EXPECT_EQ(InputSession::of(nullptr, "wayland"), InputSession::Kind::wayland);
    EXPECT_EQ(InputSession::of("", "x11"), InputSession::Kind::x11);
    EXPECT_EQ(InputSession::of(nullptr, nullptr), InputSession::Kind::x11);
}

} // namespace
} // namespace vantle
