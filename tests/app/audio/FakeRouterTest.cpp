// The placeholder router: it answers from what it stores, only its mute announces a
// change, disconnecting it leaves everything as it was, and its meter reads the five
// stored values.
#include "app/audio/FakeRouter.h"

#include "app/audio/AudioPlaceholderSource.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Checks a FakeRouter through its public calls, with signal spies on the two ObservableObject
// signals. Each test builds its own router here, unmuted, at volume 0.7 and monitored in the
// headphones, so the tests share no state and can compare against those starting values. They set,
// mute or disconnect first, then read back what the router stores and how many announcements the
// spies counted.
std::shared_ptr<FakeRouter> makeRouter(std::optional<TestLUFSMeterable> meter)
{
    auto source = std::make_shared<const AudioPlaceholderSource>(
        AudioPlaceholderSource{QStringLiteral("pad"), QStringLiteral("Pad"), QStringLiteral("Details"), {}});
    return std::make_shared<FakeRouter>(meter, AudioSourceSelection::placeholder(source), false, nullptr, 0.7, true);
}

TEST(FakeRouterTest, OnlyMutingAnnouncesAChange)
{
    auto router = makeRouter(std::nullopt);
    QSignalSpy before(router.get(), &ObservableObject::willChange);
    QSignalSpy after(router.get(), &ObservableObject::changed);
    bool mutedWhenAnnounced = true;
    // The slot has no context object and runs directly inside setMuted(), so it samples muted() at
    // the moment of the announcement. The flag starts as true so that the check fails if no
    // announcement comes.
    QObject::connect(router.get(), &ObservableObject::willChange, [&] { mutedWhenAnnounced = router->muted(); });

    router->setOutputVolume(0.2);
    router->setHeadphoneMonitoring(false);
    EXPECT_EQ(before.count(), 0);
    EXPECT_DOUBLE_EQ(router->outputVolume(), 0.2);
    EXPECT_FALSE(router->headphoneMonitoring());

    router->setMuted(true);
    EXPECT_EQ(before.count(), 1);
    EXPECT_EQ(after.count(), 1);
    EXPECT_FALSE(mutedWhenAnnounced) << "announced before it is stored";
    EXPECT_TRUE(router->muted());
}

TEST(FakeRouterTest, DisconnectingChangesNothingAndTheLinksAreTheirOneCharacterTexts)
{
    auto router = makeRouter(std::nullopt);
    router->setMuted(true);
    // The spy is made after the mute, otherwise the count would start with that mute's own
    // announcement.
    QSignalSpy before(router.get(), &ObservableObject::willChange);
    router->disconnect();
    EXPECT_EQ(before.count(), 0);
    EXPECT_TRUE(router->muted());
    EXPECT_DOUBLE_EQ(router->outputVolume(), 0.7);
    EXPECT_TRUE(router->headphoneMonitoring());
    EXPECT_EQ(router->channelModule(), nullptr);
    EXPECT_EQ(router->source().id(), QStringLiteral("pad"));
    EXPECT_EQ(router->toggleMutedDeepLink(), QStringLiteral("/"));
    EXPECT_EQ(router->toggleMonitoringDeepLink(), QStringLiteral("."));
}

TEST(FakeRouterTest, ItsMeterReadsTheFiveStoredValuesEveryTime)
{
    EXPECT_EQ(makeRouter(std::nullopt)->lufsMeter(), nullptr);
    auto router = makeRouter(TestLUFSMeterable(-23, -9, -11, -14, -16));
    // The second round shows that handing out the meter does not use up the stored values.
    for (int read = 0; read < 2; ++read) {
        const auto meter = router->lufsMeter();
        ASSERT_NE(meter, nullptr);
        EXPECT_FLOAT_EQ(meter->integratedLoudness(), -23);
        EXPECT_FLOAT_EQ(meter->maximumMomentaryLoudness(), -9);
        EXPECT_FLOAT_EQ(meter->maximumShortTermLoudness(), -11);
        EXPECT_FLOAT_EQ(meter->momentaryLoudness(), -14);
        EXPECT_FLOAT_EQ(meter->shortTermLoudness(), -16);
    }
}

} // namespace
} // namespace vantle
