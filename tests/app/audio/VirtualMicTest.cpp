// The virtual microphone's publication and its switch ("Install/Uninstall Virtual Mic"),
// on a private PipeWire, seen as other programs see it: a node of its own.
#include "app/audio/VirtualMic.h"

#include "app/audio/AudioState.h"
#include "platform/core/Defaults.h"
#include "tests/app/audio/ProgramSoundSession.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

// One test takes AudioState's virtual microphone through start, uninstall, install and a repeated
// install. Each step is checked from outside, as a node on the private PipeWire session, and from
// inside, by the published flag, the restart message and the stored setting. The session is
// started once for the suite, and SetUp checks the readiness that start returned. The steps build
// on each other and must keep their order.
const QString node = QString::fromLatin1(VirtualMic::defaultDeviceUID);

class VirtualMicTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        session = new test::ProgramSoundSession;
        readiness = session->start();
    }
    static void TearDownTestSuite()
    {
        delete session;
        session = nullptr;
    }
    void SetUp() override { VANTLE_REQUIRE_READY(readiness); }

    static inline test::ProgramSoundSession* session = nullptr;
    static inline test::Readiness readiness;
};

TEST_F(VirtualMicTest, IsPublishedAtStartAndSwitchedOffAndOnAgain)
{
    AudioState& audio = AudioState::shared();
    EXPECT_FALSE(audio.isVirtualMicPublished()) << "nothing is published before the engine starts";
    audio.setUp();
    ASSERT_TRUE(session->waitForNode(node));
    EXPECT_TRUE(audio.isVirtualMicPublished());
    ASSERT_TRUE(audio.virtualMic());
    EXPECT_TRUE(audio.virtualMic()->lufsMeter());

    audio.uninstallVirtualMic();
    EXPECT_TRUE(session->waitForNode(node, false)) << "the node outlived its switch";
    EXPECT_FALSE(audio.isVirtualMicPublished());
    EXPECT_EQ(audio.restartMessage.get(), QStringLiteral("Uninstalled Virtual Mic"));
    // The fallback is the opposite of the expected value, here and after installing, so a key that
    // was never written would fail the check.
    EXPECT_FALSE(Defaults::standard().boolValue(QString::fromLatin1(VirtualMic::enabledKey), true));

    std::vector<std::optional<QString>> messages;
    QObject context;
    // Subscribed only after the uninstall; the first message recorded is the installing one, so
    // the earlier text is not replayed to a new sink.
    audio.restartMessage.sink(&context, [&](const std::optional<QString>& m) { messages.push_back(m); });
    audio.installVirtualMic();
    ASSERT_TRUE(test::spinUntil([&] { return messages.size() == 2u; }));
    EXPECT_TRUE(session->waitForNode(node));
    EXPECT_TRUE(audio.isVirtualMicPublished());
    EXPECT_EQ(messages[0], QStringLiteral("Installing virtual mic..."));
    EXPECT_EQ(messages[1], QStringLiteral("Virtual mic installed"));
    EXPECT_TRUE(Defaults::standard().boolValue(QString::fromLatin1(VirtualMic::enabledKey), false));

    // Twice in a row is harmless.
    audio.installVirtualMic();
    // The repeated install sends its two messages again although the node is already there, which
    // makes four in all.
    ASSERT_TRUE(test::spinUntil([&] { return messages.size() == 4u; }));
    EXPECT_TRUE(audio.isVirtualMicPublished());
    EXPECT_EQ(messages.back(), QStringLiteral("Virtual mic installed"));
}

} // namespace
} // namespace vantle
