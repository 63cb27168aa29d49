#include "app/sources/views/CaptureVideoPreviewView.h"

#include "app/sources/CaptureDeviceStream.h"
#include "tests/app/sources/FakeCaptureSession.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vantle;

namespace {

std::shared_ptr<CaptureDeviceStream> makeStream(test::FakeCaptureSession** fake)
{
    CaptureDevice device;
    device.localizedName = QStringLiteral("Desk Cam");
    return CaptureDeviceStream::make(device, std::nullopt, nullptr, [fake](const CaptureDevice&, QString*) {
        auto session = std::make_unique<test::FakeCaptureSession>();
        *fake = session.get();
        return session;
    });
}

} // namespace

// The preview shows the stream's own frames (no second opening of the device), keeps the
// device running while shown, follows a change of stream, and lets go when it closes
// while the stream's own capture goes on.
TEST(CaptureVideoPreviewViewTest, ShowsTheStreamsFrames)
{
    test::FakeCaptureSession* first = nullptr;
    test::FakeCaptureSession* second = nullptr;
    auto a = makeStream(&first);
    auto b = makeStream(&second);
    a->start();
    {
        CaptureVideoPreviewView view(a);
        view.resize(64, 48);
        EXPECT_EQ(view.grab().toImage().pixel(32, 24), 0xff000000u) << "black until a frame comes";
        test::SolidFrame green(64, 48, 0xff00ff00, 1);
        first->push(green.frame);
        ASSERT_TRUE(test::spinUntil([&] { return view.grab().toImage().pixel(32, 24) == 0xff00ff00u; }));
        EXPECT_EQ(first->starts, 1) << "opened once";

        view.setStream(b);
        EXPECT_TRUE(second->isRunning());
        test::SolidFrame red(64, 48, 0xffff0000, 2);
        second->push(red.frame);
        ASSERT_TRUE(test::spinUntil([&] { return view.grab().toImage().pixel(32, 24) == 0xffff0000u; }));
    }
    EXPECT_FALSE(second->isRunning()) << "only the preview ran it";
    EXPECT_TRUE(first->isRunning()) << "the stream's own capture continues";
    a->stop();
}
