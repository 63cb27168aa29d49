// Keystroke triggers on a Wayland desktop, typed through a stand-in RemoteDesktop portal
// on a private bus: the exact evdev codes each keystroke text sends, in order; where the
// desktop cannot take keys, firing sends nothing and the log says why once, however often
// triggers fire, and the editor's notice says the same.
#include "app/control/PortalKeystrokeSender.h"

#include "tests/support/FakeRemoteDesktopPortal.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

namespace vantle {
namespace {

using Answer = test::FakeRemoteDesktopPortal::Answer;
using KeyEvent = test::FakeRemoteDesktopPortal::KeyEvent;

// Pressed, then released.
std::vector<KeyEvent> typed(std::vector<int> held, int key)
{
    std::vector<KeyEvent> events;
    for (const int code : held) events.push_back({code, 1});
    events.push_back({key, 1});
    events.push_back({key, 0});
    for (auto code = held.rbegin(); code != held.rend(); ++code) events.push_back({*code, 0});
    return events;
}

TEST(PortalKeystrokeSenderTest, EachKeystrokeTextSendsItsEvdevKeysWithTheModifiersAroundIt)
{
    auto portal = std::make_unique<test::FakeRemoteDesktopPortal>(Answer::grant);
    VANTLE_REQUIRE_READY(portal->start());
    PortalKeystrokeSender sender(portal->busAddress());
    const struct {
        const char* keystroke;
        std::vector<KeyEvent> events;   // none: the text names no key
    } cases[] = {
        {"A", typed({}, KEY_A)},
        // Command is Control, option Alt, the caret's control Super; down in the order
        // Shift, Control, Alt, Super.
        {"⌘⇧K", typed({KEY_LEFTSHIFT, KEY_LEFTCTRL}, KEY_K)},
        {"⇧⌘K", typed({KEY_LEFTSHIFT, KEY_LEFTCTRL}, KEY_K)},
        {"⌥1", typed({KEY_LEFTALT}, KEY_1)},
        {"^=", typed({KEY_LEFTMETA}, KEY_EQUAL)},
        {"⌥⌘^", typed({KEY_LEFTCTRL, KEY_LEFTALT, KEY_LEFTMETA}, KEY_GRAVE)},
        {"⇧/", typed({KEY_LEFTSHIFT}, KEY_SLASH)},
        // As the keystroke field records Super; fn holds no key of its own.
        {"⇧⌃⌥⌘K", typed({KEY_LEFTSHIFT, KEY_LEFTCTRL, KEY_LEFTALT, KEY_LEFTMETA}, KEY_K)},
        {"⌃1", typed({KEY_LEFTMETA}, KEY_1)},
        {"fn5", typed({}, KEY_5)},
        {"fn0", typed({}, KEY_0)},
        {"⌘[", typed({KEY_LEFTCTRL}, KEY_LEFTBRACE)},
        {"", {}},
        {"⌘", {}},
        {"⌘é", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keystroke);
        const std::size_t before = portal->keyEvents().size();
        const bool sent = sender.send(QString::fromUtf8(c.keystroke), QStringLiteral("org.example.Slides"));
        EXPECT_EQ(sent, !c.events.empty());
        if (c.events.empty()) continue;
        ASSERT_TRUE(test::spinUntil([&] { return portal->keyEvents().size() >= before + c.events.size(); }, 20000));
        const auto all = portal->keyEvents();
        EXPECT_EQ(std::vector<KeyEvent>(all.begin() + long(before), all.end()), c.events);
    }
    // Texts without a key sent nothing at all: every event is accounted for above.
    test::spinEvents();
    std::size_t expected = 0;
    for (const auto& c : cases) expected += c.events.size();
    EXPECT_EQ(portal->keyEvents().size(), expected);
    EXPECT_EQ(portal->startedSessions(), 1) << "one session, one dialog, for every trigger";
    EXPECT_TRUE(sender.deliveryNotice().contains(QStringLiteral("window that has the focus")));
}

TEST(PortalKeystrokeSenderTest, WhereTheDesktopTakesNoKeysFiringSendsNothingAndTheLogSaysWhyOnce)
{
    const struct {
        const char* name;
        Answer answer;
        const char* notice;
    } cases[] = {
        {"no interface", Answer::absent, "offers no Remote Desktop portal"},
        {"refused", Answer::refuse, "refused in the desktop's dialog"},
        {"no keyboard", Answer::grantPointerOnly, "without the keyboard"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto portal = std::make_unique<test::FakeRemoteDesktopPortal>(c.answer);
        VANTLE_REQUIRE_READY(portal->start());
        test::LogCapture log;
        PortalKeystrokeSender sender(portal->busAddress());
        // The first firing starts the session the desktop then refuses; the others come after.
        sender.send(QStringLiteral("⌘K"), QStringLiteral("org.example.Slides"));
        ASSERT_TRUE(test::spinUntil([&] { return sender.deliveryNotice().contains(QString::fromUtf8(c.notice)); }, 20000))
            << sender.deliveryNotice().toStdString();
        for (int firing = 0; firing < 3; ++firing)
            EXPECT_FALSE(sender.send(QStringLiteral("⌘K"), QStringLiteral("org.example.Slides")));
        test::spinEvents();
        EXPECT_TRUE(portal->keyEvents().empty());
        EXPECT_EQ(log.lines().filter(QStringLiteral("KeystrokeSender")),
                  QStringList{QStringLiteral("KeystrokeSender: ") + sender.deliveryNotice()});
    }
}

} // namespace
} // namespace vantle
