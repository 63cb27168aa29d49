// The drawing-app client in the running program's parts: the parts make it and install
// it where the presentation, the URL commands, the teleprompter and the frame clock reach
// it, and take it out again when they go.
#include "app/link/DraftoraClientImpl.h"
#include "app/main/ProgramParts.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/output/ProgramFrameTap.h"
#include "app/shell/HUDService.h"
#include "app/shell/VirtualCameraRenderer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace vantle {
namespace {

using test::spinUntil;

// Stands in for the connected client, to see what the program sends the drawing app.
struct SentToTheDrawingApp final : DraftoraClient {
    std::vector<BasicControlMessage> messages;
    PixelBufferRef drawing;
    std::atomic<int> referenceFrames{0};
    PixelBufferRef nextPixelBuffer() const override { return drawing; }
    bool hasConnection() const override { return true; }
    bool sendDrawingReferenceFrame(const PixelBufferRef& frame) override
    {
        if (frame && frame->width() > 0) ++referenceFrames;
        return true;
    }
    void sendControlMessage(DraftoraControlMessage command, const QStringList& strings) override
    {
        messages.emplace_back(command, strings);
    }
    void sendBasicControlMessage(const BasicControlMessage& message) override { messages.push_back(message); }
};

TEST(ProgramDrawingAppTest, ThePartsInstallTheDrawingAppClientAndTakeItOutAgain)
{
    ASSERT_EQ(DraftoraClient::installed(), nullptr);
    {
        ProgramParts parts;
        auto* client = dynamic_cast<DraftoraClientImpl*>(DraftoraClient::installed());
        ASSERT_NE(client, nullptr) << "the parts install the connected client";
        // Nothing found yet: no connection, no drawing, and messages go nowhere.
        EXPECT_FALSE(client->hasConnection());
        EXPECT_EQ(client->nextPixelBuffer(), nullptr);
        client->sendControlMessage(DraftoraControlMessage::selectCanvas, {QStringLiteral("5A3E")});
    }
    EXPECT_EQ(DraftoraClient::installed(), nullptr);
}

TEST(ProgramDrawingAppTest, TheLiveCardsTeleprompterTextGoesToTheDrawingApp)
{
    ProgramParts parts;
    DraftoraClient* connected = DraftoraClient::installed();
    SentToTheDrawingApp sent;
    DraftoraClient::install(&sent);
    const auto document = TarquelleDoc::fromText(QStringLiteral("Welcome, everyone"));
    HUDService::shared().follow(document->script()->cards().front(), document);
    ASSERT_TRUE(spinUntil([&] { return !sent.messages.empty(); }));
    DraftoraClient::install(connected);
    const BasicControlMessage& text = sent.messages.back();
    EXPECT_EQ(text.commandAs<CrossDeviceCommandType>(), CrossDeviceCommandType::teleprompterText);
    EXPECT_EQ(text.stringArguments(), QStringList{QStringLiteral("Welcome, everyone")});
    EXPECT_EQ(text.floatArguments(), std::nullopt);
}

// The program picture shows the drawing over it, and each rendered frame goes to the
// drawing app while one is connected.
TEST(ProgramDrawingAppTest, TheDrawingIsInTheProgramPictureAndThePictureGoesToTheApp)
{
    SentToTheDrawingApp app;   // outlives the parts, whose clock reads it until they go
    ProgramParts parts;
    app.drawing = PixelBuffer::create({PixelFormat::BGRA, 1920, 1080});
    for (int y = 0; y < 1080; ++y) {
        uint8_t* row = app.drawing->planeData(0) + y * app.drawing->bytesPerRow(0);
        for (int x = 0; x < 1920; ++x) row[4 * x] = 0, row[4 * x + 1] = 0, row[4 * x + 2] = 255, row[4 * x + 3] = 255;
    }
    DraftoraClient::install(&app);
    ProgramFrameTap& tap = ProgramFrameTap::shared();
    tap.addWatcher();
    VirtualCameraRenderer::shared().start();
    const bool shown = spinUntil(
        [&] {
            const QImage picture = tap.newestImage();
            if (picture.isNull()) return false;
            const QColor centre = picture.pixelColor(picture.width() / 2, picture.height() / 2);
            return centre.red() > 200 && centre.green() < 60 && centre.blue() < 60;
        },
        15000);
    tap.removeWatcher();
    EXPECT_TRUE(shown) << "the drawing layer shows the drawing app's frame";
    EXPECT_TRUE(spinUntil([&] { return app.referenceFrames.load() > 0; }));
}

} // namespace
} // namespace vantle
