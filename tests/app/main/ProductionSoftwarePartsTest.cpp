// The production software clients as the running program makes them: over the user's
// settings and installed where the card-live routine reaches them, so that presenting a
// card switches the OBS scene and recalls the mimoLive layer set it names.
#include "app/control/MimoLiveRestClient.h"
#include "app/control/OBSWebSocketClient.h"
#include "app/main/ProductionSoftwareParts.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Presentation.h"
#include "app/shell/Settings.h"
#include "platform/core/Defaults.h"
#include "tests/app/control/MimoLivePeer.h"
#include "tests/app/control/ObsWebSocketPeer.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

// Fake OBS and mimoLive servers run in this process, and the shared settings are pointed at their
// ports before the parts are built. One card naming a scene and a layer set is then presented, and
// each fake must show the change. Once the parts are gone, nothing may stay installed, and the
// password must be in neither the log nor the settings file.
TEST(ProductionSoftwarePartsTest, PresentingACardSwitchesTheOBSSceneAndRecallsTheMimoLiveLayerSet)
{
    const QString password = QStringLiteral("stage-door-7");
    ObsWebSocketPeer obs(password);
    obs.scenes = {{QStringLiteral("Intro")}, {QStringLiteral("Talk")}};
    MimoLivePeer mimoLive;
    mimoLive.documents = {{QStringLiteral("d1"), QStringLiteral("Show"), {{QStringLiteral("l2"), QStringLiteral("Guest"), false}}}};

    Settings& settings = Settings::shared();
    settings.obsPort.set(obs.port());
    std::optional<bool> kept;
    // The result of storing the password comes through a callback, so the test waits for it before
    // any client can need the password.
    settings.obsPassword.set(password, [&](bool ok) { kept = ok; });
    ASSERT_TRUE(spinUntil([&] { return kept.has_value(); }, 30000));
    settings.mimoLiveHost.set(QStringLiteral("127.0.0.1"));
    settings.mimoLivePort.set(mimoLive.http.port());

    // Capturing starts before the parts exist, so lines logged while connecting and logging in are
    // searched too.
    LogCapture log;
    {
        ProductionSoftwareParts parts;
        EXPECT_EQ(OBSClient::installed(), &parts.obs());
        EXPECT_EQ(MimoLiveClient::installed(), &parts.mimoLive());
        // The card goes live only after the login and once both scenes are listed.
        ASSERT_TRUE(spinUntil([&] { return obs.identifiedClients() == 1 && parts.obs().scenes->size() == 2; }, 10000));

        auto card = std::make_shared<Card>(QStringLiteral("Welcome"));
        card->obsSceneName = QStringLiteral("Talk");
        card->mimoLiveLayerSetId = QStringLiteral("l2");
        auto script = std::make_shared<Script>(Script::CardList{card});
        script->productionSoftwareDocumentId = QStringLiteral("d1");
        auto document = std::make_shared<TarquelleDoc>(script, TarquelleDoc::defaultConfiguration());
        Presentation::shared().cardChanged(card, document);

        ASSERT_TRUE(spinUntil([&] { return obs.currentProgramScene == QLatin1String("Talk"); }, 10000));
        ASSERT_TRUE(spinUntil([&] { return mimoLive.documents[0].layerSets[0].active; }, 10000));
        // The path joins the script's document id and the card's layer set id, here d1 and l2.
        EXPECT_EQ(mimoLive.http.requests().back().target, "/api/v1/documents/d1/layer-sets/l2/recall");
        // No request may still be open when the block ends and destroys the client.
        ASSERT_TRUE(spinUntil([&] { return parts.mimoLive().requestsInFlight() == 0; }));
    }
    EXPECT_EQ(OBSClient::installed(), nullptr);
    EXPECT_EQ(MimoLiveClient::installed(), nullptr);
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(password)) << line.toStdString();
    QFile defaults(Defaults::standard().filePath());
    ASSERT_TRUE(defaults.open(QIODevice::ReadOnly));
    EXPECT_FALSE(defaults.readAll().contains(password.toUtf8()));
}

} // namespace
} // namespace vantle::test
