// The first-run checklist: each pass takes the checks' answers, publishes only what
// changed, and the first pass with nothing missing ends polling for good; the virtual
// microphone counts as done when the user chose not to be asked about it.
#include "app/output/InstallationState.h"
#include "tests/support/TemporarySettings.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::spinUntil;

class InstallationStateTest : public ::testing::Test {
protected:
    // Checks that answer from `facts_`, which the test changes between passes.
    InstallationState::Checks checks()
    {
        return {[this] { return facts_.camera; }, [this] { return facts_.mic; }, [this] { return facts_.screen; },
                [this] { return facts_.extension; }, [this] { return facts_.virtualMic; }};
    }

    struct Facts {
        bool camera = true, mic = true, screen = true, extension = true, virtualMic = true;
    };
    test::TemporarySettings temporary_;
    Settings& settings_ = temporary_.settings;
    Facts facts_;
};

TEST_F(InstallationStateTest, CreationReadsTheChecksAndTheObserverOnTheNextTurn)
{
    facts_.mic = false;
    InstallationState state(checks(), settings_);
    EXPECT_TRUE(state.cameraAccess.get());
    EXPECT_FALSE(state.micAccess.get());
    EXPECT_TRUE(state.screenRecordingAccess.get());
    EXPECT_TRUE(state.virtualMicInstalled.get());
    EXPECT_FALSE(state.willDoLater.get());
    // The observer's presence is read on the main thread after creation, not during it.
    EXPECT_FALSE(state.cameraExtensionInstalled.get());
    EXPECT_TRUE(state.isPolling());
    ASSERT_TRUE(spinUntil([&] { return state.cameraExtensionInstalled.get(); }));
    EXPECT_TRUE(state.needsAttention());
}

TEST_F(InstallationStateTest, FirstPassWithNothingMissingStopsPollingForGood)
{
    struct Case {
        const char* name;
        Facts facts;
        bool doNotPromptVirtualMic;
        bool stops;
    };
    const Case cases[] = {
        {"everything there", {}, false, true},
        {"virtual mic missing", {true, true, true, true, false}, false, false},
        {"virtual mic missing, not to be asked", {true, true, true, true, false}, true, true},
        {"extension missing, mic not to be asked", {true, true, true, false, true}, true, false},
        {"camera access missing", {false, true, true, true, true}, false, false},
        {"screen recording missing", {true, true, false, true, true}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings_.doNotPromptVirtualMic.set(c.doNotPromptVirtualMic);
        facts_ = c.facts;
        InstallationState state(checks(), settings_);
        state.poll();
        EXPECT_EQ(state.isPolling(), !c.stops);
        EXPECT_EQ(state.needsAttention(), !c.stops);
        EXPECT_EQ(state.virtualMicInstalled.get(), c.facts.virtualMic);
        if (!c.stops) continue;
        // Stopped: later changes are not looked at any more.
        facts_.camera = false;
        test::spinEvents();
        EXPECT_TRUE(state.cameraAccess.get());
    }
}

TEST_F(InstallationStateTest, APassPublishesOnlyWhatChanged)
{
    facts_.extension = false;
    facts_.camera = false;
    InstallationState state(checks(), settings_);
    test::spinEvents();
    int announcements = 0;
    QObject::connect(&state, &ObservableObject::willChange, &state, [&] { ++announcements; });

    state.poll();
    EXPECT_EQ(announcements, 0) << "nothing changed";

    // Camera permission granted and the observer made while the application runs: the
    // next pass shows both, once each.
    facts_.camera = true;
    facts_.extension = true;
    state.poll();
    EXPECT_EQ(announcements, 2);
    EXPECT_TRUE(state.cameraAccess.get());
    EXPECT_TRUE(state.cameraExtensionInstalled.get());
    EXPECT_FALSE(state.isPolling());
}

TEST_F(InstallationStateTest, TheTimerPollsUntilTheObserverAppears)
{
    facts_.extension = false;
    InstallationState state(checks(), settings_);
    test::spinEvents();
    EXPECT_FALSE(state.cameraExtensionInstalled.get());
    facts_.extension = true;   // the installation finished and the observer was made
    ASSERT_TRUE(spinUntil([&] { return state.cameraExtensionInstalled.get(); }, 5000));
    ASSERT_TRUE(spinUntil([&] { return !state.isPolling(); }, 5000));
}

} // namespace
} // namespace vantle
