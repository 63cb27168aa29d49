#include "app/shell/VirtualCameraRenderer.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vantle;

TEST(VirtualCameraRenderer, DrivesTheInstalledFrameClockStartingItOnce)
{
    VirtualCameraRenderer& renderer = VirtualCameraRenderer::shared();
    {
        test::LogCapture log;
        renderer.start();   // nothing installed yet: only the request is logged
        EXPECT_TRUE(log.contains(QStringLiteral("start the frame clock")));
    }
    int starts = 0, cancels = 0;
    renderer.installFrameClock([&] { ++starts; }, [&] { ++cancels; });
    renderer.start();
    renderer.start();
    renderer.cancelFrameTimer();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(cancels, 1);

    // The program's parts made again in one process bring a clock of their own, which the
    // next start starts.
    int laterStarts = 0;
    renderer.installFrameClock([&] { ++laterStarts; }, [] {});
    renderer.start();
    renderer.start();
    EXPECT_EQ(laterStarts, 1);
    EXPECT_EQ(starts, 1);
    renderer.installFrameClock({}, {});
}
