// The module base: function pointers run through the free functions, and a module follows
// its renderer's sample rate and channel count.
#include "app/audio/engine/AEModule.h"
#include "app/audio/engine/AERenderer.h"

#include <gtest/gtest.h>

using namespace vantle;

namespace {

class CountingModule : public AEModule {
public:
    explicit CountingModule(AERenderer* renderer = nullptr)
        : AEModule(renderer)
    {
        // The functions receive the base type. The cast down holds because each instance installs
        // them on itself.
        setProcessFunction([](AEModule* self, const AERenderCycle* cycle) {
            static_cast<CountingModule*>(self)->processedFrames += int(cycle->frames);
        });
        setIsActiveFunction([](AEModule* self) { return static_cast<CountingModule*>(self)->active; });
        setResetFunction([](AEModule* self) { static_cast<CountingModule*>(self)->resets++; });
    }

    int processedFrames = 0;
    bool active = false;
    int resets = 0;
    int sampleRateChanges = 0;
    int channelChanges = 0;
    double lastSampleRate = 0;

protected:
    // Reads the rate back through renderer(), so the new rate must be in place before this is
    // called, and there must be a renderer.
    void rendererDidChangeSampleRate() override
    {
        ++sampleRateChanges;
        lastSampleRate = renderer()->sampleRate();
    }
    void rendererDidChangeNumberOfChannels() override { ++channelChanges; }
};

} // namespace

TEST(AEModule, FunctionsRunThroughTheFreeFunctions)
{
    CountingModule module;
    AERenderCycle cycle;
    cycle.frames = 128;
    AEModuleRunProcess(&module, &cycle);
    EXPECT_EQ(module.processedFrames, 128);
    EXPECT_FALSE(AEModuleWantsProcessing(&module));
    AEModuleClearState(&module);
    EXPECT_EQ(module.resets, 1);

    // With no functions installed, processing and clearing do nothing and the module wants
    // processing, whereas CountingModule above declines through its active flag.
    AEModule bare;
    AEModuleRunProcess(&bare, &cycle);
    EXPECT_TRUE(AEModuleWantsProcessing(&bare));
    AEModuleClearState(&bare);
}

TEST(AEModule, FollowsItsRenderer)
{
    AERenderer first;
    AERenderer second;
    CountingModule module;
    module.setRenderer(&first);
    // Attaching counts as a change of both rate and channels, so a module can set itself up in
    // these two hooks alone. Attaching the same renderer again calls neither.
    EXPECT_EQ(module.sampleRateChanges, 1);
    EXPECT_EQ(module.channelChanges, 1);
    module.setRenderer(&first);
    EXPECT_EQ(module.sampleRateChanges, 1);

    first.setSampleRate(48000);
    EXPECT_EQ(module.sampleRateChanges, 2);
    EXPECT_EQ(module.lastSampleRate, 48000.0);
    first.setNumberOfOutputChannels(4);
    EXPECT_EQ(module.channelChanges, 2);

    module.setRenderer(&second);
    EXPECT_EQ(module.sampleRateChanges, 3);
    first.setSampleRate(96000);  // no longer followed
    EXPECT_EQ(module.sampleRateChanges, 3);
    // Detaching must not call the rate hook, which would use a null renderer; the count stays at
    // 3.
    module.setRenderer(nullptr);
    second.setSampleRate(22050);
    EXPECT_EQ(module.sampleRateChanges, 3);
    EXPECT_EQ(module.renderer(), nullptr);
}

TEST(AEModule, ConstructedWithARendererFollowsItAtOnce)
{
    AERenderer renderer;
    CountingModule module(&renderer);
    EXPECT_EQ(module.renderer(), &renderer);
    renderer.setSampleRate(48000);
    // One, not two: while the base constructor runs, virtual calls do not reach CountingModule's
    // override, so only the later rate change is counted.
    EXPECT_EQ(module.sampleRateChanges, 1);
}

TEST(AEModule, ForgetsARendererThatGoesAway)
{
    CountingModule module;
    {
        AERenderer renderer;
        // The renderer dies first here, at the closing brace, so the module must drop its pointer
        // then.
        module.setRenderer(&renderer);
    }
    EXPECT_EQ(module.renderer(), nullptr);
}
