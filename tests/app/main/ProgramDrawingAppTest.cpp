// The drawing-app client in the running program's parts: the parts make it and install
// it where the presentation, the URL commands, the teleprompter and the frame clock reach
// it, and take it out again when they go.
#include "app/link/DraftoraClientImpl.h"
#include "app/main/ProgramParts.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/HUDService.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::spinUntil;

// Stands in for the connected client, to see what the program sends the drawing app.
struct SentToTheDrawingApp final : DraftoraClient {
    std::vector<BasicControlMessage> messages;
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

} // namespace
} // namespace vantle
