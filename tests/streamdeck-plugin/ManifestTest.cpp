// The package's manifest and the program agree on the actions: every action the manifest
// offers is one the program carries out, and every one the program knows is offered.
#include "streamdeck-plugin/Plugin.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

TEST(ManifestTest, TheManifestOffersExactlyTheActionsTheProgramKnows)
{
    QFile file(QStringLiteral(VANTLE_FIXTURES_DIR "/../../streamdeck-plugin/manifest.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject manifest = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(manifest.value(QLatin1String("CodePath")).toString(), QStringLiteral("VantleStreamDeckPlugin"));

    QStringList offered;
    for (const QJsonValue& action : manifest.value(QLatin1String("Actions")).toArray()) {
        const QJsonObject object = action.toObject();
        const QString uuid = object.value(QLatin1String("UUID")).toString();
        offered << uuid;
        const int states = object.value(QLatin1String("States")).toArray().size();
        if (uuid == Plugin::actionPrefix() + QStringLiteral("next"))
            EXPECT_EQ(states, 4);   // start, next, next bullet, finish
        else if (uuid == Plugin::actionPrefix() + QStringLiteral("aside"))
            EXPECT_EQ(states, 2);
        else
            EXPECT_EQ(states, 1) << uuid.toStdString();
    }
    QStringList known;
    for (auto action : {Plugin::Action::next, Plugin::Action::previous, Plugin::Action::start, Plugin::Action::stop,
                        Plugin::Action::clear, Plugin::Action::aside, Plugin::Action::camera, Plugin::Action::toggleAppAudio})
        known << Plugin::actionPrefix() + Plugin::rawValue(action);
    for (const QString& uuid : offered)
        if (uuid.startsWith(Plugin::draftoraActionPrefix()) &&
            Plugin::isDraftoraCommand(uuid.mid(Plugin::draftoraActionPrefix().size())))
            known << uuid;
    offered.sort();
    known.sort();
    EXPECT_EQ(offered, known);
    EXPECT_EQ(offered.size(), 8 + 12);
}

} // namespace
} // namespace vantle::test
