// A webcam-app device in the running program's parts: the parts listen for it, its camera
// joins the video sources and the program feed's devices once it has named itself, and
// both forget it when it leaves.
#include "app/main/ProgramParts.h"

#include "app/link/VeskoNetworkServer.h"
#include "app/output/ProgramFeedState.h"
#include "app/shell/VideoSourcesState.h"
#include "tests/app/link/WebcamPeer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vantle {
namespace {

using test::spinUntil;

bool listed(const QString& name)
{
    const auto& sources = VideoSourcesState::shared().videoSources.get();
    const bool source = std::any_of(sources.begin(), sources.end(), [&](const SourceSelection& s) {
        return s.kind() == SourceSelection::Kind::veskoCamera && s.name() == name;
    });
    const auto& devices = ProgramFeedState::shared().devices.get();
    const bool device = std::any_of(devices.begin(), devices.end(), [&](const auto& d) { return d->name() == name; });
    return source && device;
}

TEST(ProgramWebcamTest, ADeviceJoinsTheSourcesAndTheFeedAndLeavesThemAgain)
{
    ProgramParts parts;
    auto* server = dynamic_cast<VeskoNetworkServer*>(&VeskoServer::shared());
    ASSERT_NE(server, nullptr) << "the parts install the webcam-app server";
    ASSERT_NE(server->port(), 0);
    {
        test::WebcamPeer peer(server->port());
        ASSERT_TRUE(peer.receive());   // greeting
        peer.send(6, QByteArray("Desk Phone"));
        ASSERT_TRUE(spinUntil([] { return listed(QStringLiteral("Desk Phone")); }));
    }
    EXPECT_TRUE(spinUntil([&] { return server->cameraList->empty() && !listed(QStringLiteral("Desk Phone")); }));
    EXPECT_TRUE(ProgramFeedState::shared().devices->empty());
}

} // namespace
} // namespace vantle
