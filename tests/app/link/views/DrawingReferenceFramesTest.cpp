// The reference picture the drawing app draws on, as the frame clock's hook sends it: in
// demo mode a copy of the program picture, otherwise the camera's own picture, each with
// the time of the tick that made it.
#include "app/link/views/DrawingReferenceFrames.h"

#include "app/link/DraftoraClient.h"
#include "app/render/RenderQueue.h"
#include "app/render/SceneRenderer.h"
#include "app/shell/Settings.h"
#include "tests/app/render/SceneTestSupport.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Reports itself connected and accepts each frame. It keeps the references it is handed, not
// copies of the pixels, so the test can tell whether the sender passed on the renderer's own
// buffer.
struct ReceivingDrawingApp final : DraftoraClient {
    std::vector<PixelBufferRef> frames;
    bool hasConnection() const override { return true; }
    bool sendDrawingReferenceFrame(const PixelBufferRef& frame) override
    {
        frames.push_back(frame);
        return true;
    }
    void sendControlMessage(DraftoraControlMessage, const QStringList&) override {}
};

// A frame of a single colour, given as 0xAARRGGBB, so reading one pixel is enough to tell which
// picture was sent.
PixelBufferRef filled(int width, int height, QRgb colour)
{
    PixelBufferRef frame = PixelBuffer::create({PixelFormat::BGRA, width, height});
    frame->fill(colour);
    return frame;
}

TEST(DrawingReferenceFramesTest, DemoModeSendsTheProgramPictureAndEveryPictureCarriesTheTicksTime)
{
    test::ManualClock clock;
    SceneRenderer renderer(std::make_unique<test::RecordingDrawer>(), clock.function());
    // The installed client and the demo setting are shared by the whole process, so both are
    // remembered here and put back further down.
    DraftoraClient* before = DraftoraClient::installed();
    ReceivingDrawingApp app;
    DraftoraClient::install(&app);
    const bool demo = Settings::shared().demoMode.get();

    DrawingReferenceFrames reference(renderer);
    reference.follow();
    const PixelBufferRef camera = filled(1920, 1080, 0xffff0000);
    PixelBufferRef program;
    test::onRenderQueue([&] {
        renderer.render();
        program = renderer.outputPixelBuffer();
        // Blue, where the camera frame is red, so that the two sources can't be confused.
        program->fill(0xff0000ff);
    });
    ASSERT_TRUE(program);

    // With a timescale of 90000, the two calls stamp 3000 * 7 = 21000 and 3000 * 8 = 24000, a
    // thirtieth of a second apart. Distinct times show that each frame carries its own tick.
    const auto sendAt = [&](int64_t value) {
        const MediaTime time{value, 90000, MediaTime::Valid, 0};
        test::onRenderQueue([&] { reference.send(camera, nullptr, SceneLayout::mainCamera, time); });
        return time;
    };
    Settings::shared().demoMode.set(false);
    const MediaTime first = sendAt(3000 * 7);
    Settings::shared().demoMode.set(true);   // whatever demo camera is chosen
    const MediaTime second = sendAt(3000 * 8);
    Settings::shared().demoMode.set(demo);
    // Done ahead of the size assertion, which returns from the test when it fails and would
    // otherwise leave a pointer to the local app installed.
    DraftoraClient::install(before);

    ASSERT_EQ(app.frames.size(), 2u);
    EXPECT_EQ(app.frames[0]->toImage().pixel(960, 540), 0xffff0000u) << "outside demo mode: the camera";
    EXPECT_EQ(app.frames[0]->presentationTime(), first);
    EXPECT_NE(app.frames[1], program) << "a copy: the renderer draws into its own frame again";
    EXPECT_EQ(app.frames[1]->toImage().pixel(960, 540), 0xff0000ffu) << "in demo mode: the program picture";
    EXPECT_EQ(app.frames[1]->presentationTime(), second);
}

} // namespace
} // namespace vantle
