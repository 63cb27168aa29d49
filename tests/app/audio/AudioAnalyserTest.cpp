// The analyser's state: only its meter announces a change, and tearing it down drops the
// meter, the picture and every number list.
#include "app/audio/AudioAnalyser.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Assigns the analyser's fields directly while a spy counts change signals, then fills its buffers
// and tears it down. Plain fields must stay silent, the meter must announce itself once, and the
// levels must survive the teardown.
TEST(AudioAnalyser, OnlyTheMeterIsPublishedAndTeardownDropsTheBuffers)
{
    AudioAnalyser analyser;
    QSignalSpy changed(&analyser, &ObservableObject::changed);
    analyser.rms = 0.5f;
    analyser.magnitudes.assign(512, 1.0f);
    EXPECT_EQ(changed.count(), 0);
    // Only a distinct non-null address is needed here; the test never reads through it.
    const LUFSMeter* meter = reinterpret_cast<const LUFSMeter*>(&analyser);
    analyser.lufsMeter = meter;
    EXPECT_EQ(changed.count(), 1);

    for (std::vector<float>* list : {&analyser.magnitudes, &analyser.newMagnitudes, &analyser.realIn, &analyser.imagIn,
                                     &analyser.realOut, &analyser.imagOut})
        list->assign(1024, 0.25f);
    analyser.texture = QImage(4, 4, QImage::Format_ARGB32);
    analyser.tearDown();
    EXPECT_EQ(analyser.lufsMeter.get(), nullptr);
    EXPECT_FALSE(analyser.texture);
    // Checks capacity rather than size, since clear() alone would keep room for 1024 floats in
    // each list.
    for (const std::vector<float>* list : {&analyser.magnitudes, &analyser.newMagnitudes, &analyser.realIn,
                                           &analyser.imagIn, &analyser.realOut, &analyser.imagOut})
        EXPECT_EQ(list->capacity(), 0u);
    EXPECT_EQ(analyser.rms, 0.5f) << "the levels are plain values, kept";
    EXPECT_EQ(analyser.fftSetup, nullptr);
}

} // namespace
} // namespace vantle
