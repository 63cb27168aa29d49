// The package's manifest and the program agree on the actions: every action the manifest
// offers is one the program carries out, and every one the program knows is offered; the
// keys that need a choice name a property-inspector page that the package holds.
#include "streamdeck-plugin/Plugin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

// Builds one list from the manifest and one from the program's own names, then compares them
// sorted, so the order of the actions in the manifest does not matter. This test reads the
// manifest in the source tree; the next one reads the built package.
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
        // The plug-in picks a picture by sending the number of a state, counted from 0, so the
        // manifest must hold enough of them. Aside, for instance, is set to state 1 when it is on
        // and needs two.
        const int states = object.value(QLatin1String("States")).toArray().size();
        if (uuid == Plugin::actionPrefix() + QStringLiteral("next"))
            EXPECT_EQ(states, 4);   // start, next, next bullet, finish
        else if (uuid == Plugin::actionPrefix() + QStringLiteral("aside"))
            EXPECT_EQ(states, 2);
        else
            EXPECT_EQ(states, 1) << uuid.toStdString();
    }
    QStringList known;
    // These eight are added whether or not the manifest has them, so a missing one leaves the two
    // lists unequal.
    for (auto action : {Plugin::Action::next, Plugin::Action::previous, Plugin::Action::start, Plugin::Action::stop,
                        Plugin::Action::clear, Plugin::Action::aside, Plugin::Action::camera, Plugin::Action::toggleAppAudio})
        known << Plugin::actionPrefix() + Plugin::rawValue(action);
    // The drawing commands are taken from the manifest and confirmed by the program. One the
    // program does not know stays out of the list and the comparison fails. The loop cannot notice
    // a drawing command that the manifest lacks; the total below does that.
    for (const QString& uuid : offered)
        if (uuid.startsWith(Plugin::draftoraActionPrefix()) &&
            Plugin::isDraftoraCommand(uuid.mid(Plugin::draftoraActionPrefix().size())))
            known << uuid;
    offered.sort();
    known.sort();
    EXPECT_EQ(offered, known);
    // The eight actions named above and twelve drawing commands. A change in the number of drawing
    // actions offered has to be made here too.
    EXPECT_EQ(offered.size(), 8 + 12);
}

TEST(ManifestTest, TheKeysThatNeedAChoiceNameTheirPagesAndThePackageHoldsThem)
{
    const QDir package(QStringLiteral(VANTLE_STREAMDECK_PACKAGE));
    QFile file(package.filePath(QStringLiteral("manifest.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the built package has its manifest";
    const QJsonObject manifest = QJsonDocument::fromJson(file.readAll()).object();

    const QStringList choosing{Plugin::actionPrefix() + QStringLiteral("camera"),
                               Plugin::actionPrefix() + QStringLiteral("toggle-app-audio"),
                               Plugin::draftoraActionPrefix() + QStringLiteral("select-tool"),
                               Plugin::draftoraActionPrefix() + QStringLiteral("select-language")};
    int named = 0;
    // Walks over the manifest's actions and not over the four names, so that a page on a key
    // without a choice is noticed as well.
    for (const QJsonValue& value : manifest.value(QLatin1String("Actions")).toArray()) {
        const QJsonObject action = value.toObject();
        const QString uuid = action.value(QLatin1String("UUID")).toString();
        const QString path = action.value(QLatin1String("PropertyInspectorPath")).toString();
        SCOPED_TRACE(uuid.toStdString());
        if (!choosing.contains(uuid)) {
            EXPECT_TRUE(path.isEmpty()) << "a key without a choice has no page";
            continue;
        }
        ++named;
        ASSERT_FALSE(path.isEmpty());
        // The page and the script and style it loads, beside it in the package.
        QFile page(package.filePath(path));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString html = QString::fromUtf8(page.readAll());
        // The page may lie in a subfolder of the package, so its companions are looked for from
        // the page's own folder.
        const QDir folder = QFileInfo(page.fileName()).dir();
        for (const QString& loaded : {QStringLiteral("inspector.js"), QStringLiteral("inspector.css")}) {
            // The quotes are part of the search: the page must name the file exactly so, with no
            // folder in front.
            EXPECT_TRUE(html.contains(u'"' + loaded + u'"')) << loaded.toStdString();
            EXPECT_TRUE(QFileInfo::exists(folder.filePath(loaded))) << loaded.toStdString();
        }
    }
    // Without this count, a choosing action that had vanished from the manifest would go
    // unnoticed, because the loop would never meet it.
    EXPECT_EQ(named, 4);
}

} // namespace
} // namespace vantle::test
