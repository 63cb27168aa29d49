#include "app/output/ProgramFrameTap.h"

#include "app/render/NewestFrameSink.h"

#include <gtest/gtest.h>

using namespace vantle;

TEST(ProgramFrameTap, ARepeatGoesOnButLeavesTheSerialForReadersOfThePicture)
{
    NewestFrameSink downstream;
    ProgramFrameTap tap(&downstream);
    const auto first = PixelBuffer::create({PixelFormat::BGRA, 16, 9});
    const auto again = PixelBuffer::create({PixelFormat::BGRA, 16, 9});
    const auto next = PixelBuffer::create({PixelFormat::BGRA, 16, 9});

    tap.enqueue(first);
    EXPECT_EQ(tap.serial(), 1u);
    tap.enqueueRepeated(again);
    EXPECT_EQ(tap.serial(), 1u);   // a program window has nothing to draw anew
    EXPECT_EQ(tap.newestFrame(), again);
    EXPECT_EQ(downstream.newestFrame(), again);   // the camera keeps its rate
    tap.enqueue(next);
    EXPECT_EQ(tap.serial(), 2u);
    EXPECT_EQ(downstream.enqueuedCount(), 3);
}

TEST(ProgramFrameTap, TakesRepeatsOnlyForADownstreamWithReaders)
{
    NewestFrameSink downstream;
    ProgramFrameTap alone;
    EXPECT_FALSE(alone.takesRepeats());
    ProgramFrameTap tap(&downstream);
    tap.addWatcher();   // a program window: it has the picture already
    downstream.setActiveStreamsCount(0);
    EXPECT_FALSE(tap.takesRepeats());
    downstream.setActiveStreamsCount(1);   // a camera reader needs every frame
    EXPECT_TRUE(tap.takesRepeats());
    tap.removeWatcher();
}
