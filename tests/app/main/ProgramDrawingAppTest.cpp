// The drawing-app client in the running program's parts: the parts make it and install
// it where the presentation, the URL commands, the teleprompter and the frame clock reach
// it, and take it out again when they go.
#include "app/link/DraftoraClientImpl.h"
#include "app/main/ProgramParts.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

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

} // namespace
} // namespace vantle
