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
    renderer.installFrameClock({}, {});
}
