// The drawing-app client in the running program's parts: the parts make it and install
// it where the presentation, the URL commands, the teleprompter and the frame clock reach
// it, and take it out again when they go.
#include "app/link/CompanionApprovals.h"
#include "app/link/DraftoraClientImpl.h"
#include "app/link/views/CompanionApprovalPrompt.h"
#include "app/main/ProgramParts.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/output/ProgramFrameTap.h"
#include "app/render/RenderQueue.h"
#include "app/shell/HUDService.h"
#include "app/shell/Settings.h"
#include "app/shell/views/CompanionApprovalsView.h"
#include "app/shell/views/SettingsView.h"
#include "app/shell/VirtualCameraRenderer.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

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

// The program picture shows the drawing over it; the drawing app's reference picture is
// made from the camera, so without a camera frame none goes to it.
TEST(ProgramDrawingAppTest, TheDrawingIsInTheProgramPictureAndNoReferenceGoesWithoutACamera)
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
    // The tick that rendered the frame seen has done all it does once the queue is idle.
    renderQueue().sync([] {});
    EXPECT_EQ(app.referenceFrames.load(), 0);
}

// A device that wants in reaches the user through the prompt of the running program, which
// names it; the answer is kept, and the settings list it with a way to take it back.
TEST(ProgramDrawingAppTest, TheUserIsAskedAboutADeviceAndSeesItInTheSettings)
{
    ProgramParts parts;
    CompanionApprovals& approvals = CompanionApprovals::shared();
    const CompanionApprovals::Device device{CompanionApprovals::Kind::drawingApp, QStringLiteral("Hall <b>iPad</b>")};
    approvals.request(device);
    CompanionApprovalPrompt* prompt = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<CompanionApprovalPrompt*>(window); found && found->isVisible()) prompt = found;
        return prompt != nullptr;
    }));
    EXPECT_TRUE(prompt->question()->text().contains(QStringLiteral("\u201CHall <b>iPad</b>\u201D")));
    EXPECT_EQ(prompt->question()->textFormat(), Qt::PlainText);
    prompt->allowButton()->click();
    EXPECT_TRUE(approvals.isApproved(device));
    EXPECT_FALSE(prompt->isVisible());

    SettingsView settings(Settings::shared());
    auto* list = settings.findChild<CompanionApprovalsView*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->rows(), QStringList{QStringLiteral("Drawing app: Hall <b>iPad</b>")});
    list->removeButton(0)->click();
    EXPECT_TRUE(spinUntil([&] { return !approvals.isApproved(device); }));
    EXPECT_TRUE(list->rows().isEmpty());
}

} // namespace
} // namespace vantle
