// The Stream Deck link in the running program's parts, met by the plug-in's own end of
// the link: the parts listen on loopback, a key's command URL drives the presentation,
// and the change comes back for the keys.
#include "app/main/ProgramParts.h"

#include "app/control/StreamDeckLinkListener.h"
#include "app/shell/Presentation.h"
#include "app/shell/VideoSourcesState.h"
#include "streamdeck-plugin/TarquelleClient.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::spinUntil;

TEST(ProgramStreamDeckTest, AKeyCommandDrivesThePresentationAndItsStateComesBack)
{
    ProgramParts parts;
    auto* listener = dynamic_cast<StreamDeckLinkListener*>(&StreamDeckListener::shared());
    ASSERT_NE(listener, nullptr) << "the parts install the Stream Deck link";
    ASSERT_TRUE(listener->isListening());

    TarquelleClient plugin;
    plugin.connectToPort(listener->port());
    ASSERT_TRUE(spinUntil([&] { return plugin.videoSources().has_value(); }));
    QStringList names;
    for (const SourceSelection& source : VideoSourcesState::shared().videoSources.get()) names << source.displayName();
    EXPECT_EQ(*plugin.videoSources(), names);
    EXPECT_EQ(plugin.asideState(), 0.0f);

    ASSERT_TRUE(plugin.sendURLCommand(QStringLiteral("vantle://aside")));
    ASSERT_TRUE(spinUntil([&] { return plugin.asideState() == 1.0f; }));
    EXPECT_EQ(Presentation::shared().changeTriggeringLayout.get(), SceneLayout::aside3D);
    ASSERT_TRUE(plugin.sendURLCommand(QStringLiteral("vantle://aside")));
    EXPECT_TRUE(spinUntil([&] { return plugin.asideState() == 0.0f; }));
    EXPECT_NE(Presentation::shared().changeTriggeringLayout.get(), SceneLayout::aside3D);
}

} // namespace
} // namespace vantle
