// The property-inspector page of the plug-in package, run as the Stream Deck software
// shows it (under node, on a stand-in page and socket): it registers with the software,
// offers what the plug-in sends it with the key's present choice kept, and sends the
// user's choice in the message the plug-in handles (the plug-in's side of each message is
// in StreamDeckHostTest).
#include "tests/support/Prerequisites.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

// Runs the page's script in a node process of its own and returns the JSON object that the harness
// prints. A run that fails or does not end is recorded as a test failure with node's error output,
// and the empty object returned then makes the caller's comparisons fail as well.
QJsonObject runPage(const QString& action, const QJsonObject& settings, const QJsonValue& offered, const QString& chosen)
{
    QProcess node;
    // The harness gets its input by position: the page's script, the action, the key's settings,
    // what the plug-in offers and the user's choice. When nothing is offered the word null still
    // fills its place, so that the choice stays last.
    node.start(QStringLiteral("node"),
               {QStringLiteral(VANTLE_FIXTURES_DIR "/../streamdeck-plugin/InspectorPageHarness.js"),
                QStringLiteral(VANTLE_STREAMDECK_PACKAGE "/inspector/inspector.js"), action,
                QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact)),
                offered.isObject() ? QString::fromUtf8(QJsonDocument(offered.toObject()).toJson(QJsonDocument::Compact))
                                   : QStringLiteral("null"),
                chosen});
    // The wait comes first because an exit code means something only once the process has ended.
    // It also returns false when node could not be started.
    if (!node.waitForFinished(60000) || node.exitCode() != 0) {
        ADD_FAILURE() << node.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(node.readAllStandardOutput()).object();
}

// Builds the message the page should send for a choice. The context is the uuid the page
// registered with, PI, and not a key's own context.
QJsonObject toPlugin(const QString& action, const QJsonObject& payload)
{
    return {{QStringLiteral("action"), action}, {QStringLiteral("event"), QStringLiteral("sendToPlugin")},
            {QStringLiteral("context"), QStringLiteral("PI")}, {QStringLiteral("payload"), payload}};
}

class InspectorPageTest : public ::testing::Test {
protected:
    // Checked here and not in the tests, so that both tests are covered before either starts node.
    void SetUp() override { VANTLE_SKIP_IF_MISSING(missingPrograms({QStringLiteral("node")})); }
};

// Runs the page once for each row and compares what it showed before the choice and what it sent
// after it. The offered lists have the form the plug-in sends; a tool key is offered nothing,
// which the rows write as a null QJsonValue.
TEST_F(InspectorPageTest, EachKeysPageOffersItsListAndSendsTheChoiceThePluginTakes)
{
    const QString prefix = QStringLiteral("oskavel.vantle.streamdeck.");
    const QJsonObject cameras{{QStringLiteral("cameras"), QJsonArray{QStringLiteral("Select camera..."), QStringLiteral("Desk Cam")}}};
    const QJsonObject apps{{QStringLiteral("apps"),
                            QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Editor")},
                                                   {QStringLiteral("bundleId"), QStringLiteral("org.example.Editor")},
                                                   {QStringLiteral("sharingAudio"), false},
                                                   {QStringLiteral("sharingWindow"), true}}}}};
    const QJsonObject languages{{QStringLiteral("languages"), QJsonArray{QStringLiteral("English"), QStringLiteral("Deutsch")}}};
    struct Case {
        const char* what;
        QString action;
        QJsonObject settings;   // the key's, as the software hands them to the page
        QJsonValue offered;     // what the plug-in sent the page
        QString chosen;
        QString label;
        QStringList options;
        QString selected;       // before the choice
        QJsonObject message;    // what the page sends; empty for nothing
    };
    // Without a stored choice the camera list starts with "Choose..." and the selected value is
    // empty; with "Old Cam" stored, that name takes the first place although the offer lacks it.
    // Applications are shown by name but selected and sent by bundleId. Numbers are held as text
    // in the control and sent as JSON numbers: a stored 2 shows as "2", and choosing "3" sends 3.
    // Languages count from 1, so "2" stands for Deutsch.
    const Case cases[] = {
        {"camera", prefix + "camera", {}, cameras, "Desk Cam", "Camera",
         {"Choose...", "Select camera...", "Desk Cam"}, "", {{"videoSource", "Desk Cam"}}},
        {"a camera no longer listed stays chosen", prefix + "camera", {{"sourceName", "Old Cam"}}, cameras,
         "Desk Cam", "Camera", {"Old Cam", "Select camera...", "Desk Cam"}, "Old Cam", {{"videoSource", "Desk Cam"}}},
        {"application", prefix + "toggle-app-audio", {{"bundleId", "org.example.Editor"}}, apps, "org.example.Editor",
         "Application", {"Editor"}, "org.example.Editor", {{"bundleIdentifier", "org.example.Editor"}}},
        {"tool", prefix + "draftora.select-tool", {{"number", 2}}, QJsonValue(), "3", "Tool", {}, "2",
         {{"draftoraSelectTool", 3}}},
        {"no tool 0", prefix + "draftora.select-tool", {}, QJsonValue(), "0", "Tool", {}, "", {}},
        {"no tool -1", prefix + "draftora.select-tool", {}, QJsonValue(), "-1", "Tool", {}, "", {}},
        {"language", prefix + "draftora.select-language", {{"number", 1}}, languages, "2", "Language",
         {"English", "Deutsch"}, "1", {{"draftoraSelectLanguage", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QJsonObject run = runPage(c.action, c.settings, c.offered, c.chosen);
        EXPECT_EQ(run.value(QLatin1String("url")).toString(), QStringLiteral("ws://127.0.0.1:28196"));
        EXPECT_EQ(run.value(QLatin1String("label")).toString(), c.label);
        QStringList options;
        for (const QJsonValue& option : run.value(QLatin1String("options")).toArray()) options << option.toString();
        EXPECT_EQ(options, c.options);
        EXPECT_EQ(run.value(QLatin1String("selected")).toString(), c.selected);
        // The whole list is compared, so the order counts and a surplus message fails too. For
        // tools 0 and -1 the row's message is empty, and the registration alone must have been
        // sent.
        QJsonArray expected{QJsonObject{{QStringLiteral("event"), QStringLiteral("registerPropertyInspector")},
                                        {QStringLiteral("uuid"), QStringLiteral("PI")}}};
        if (!c.message.isEmpty()) expected.append(toPlugin(c.action, c.message));
        EXPECT_EQ(run.value(QLatin1String("sent")).toArray(), expected);
    }
}

// The next key has nothing to choose, so its page must not even register.
TEST_F(InspectorPageTest, AKeyWithoutAChoiceGetsNoControlAndSendsNothing)
{
    const QJsonObject run = runPage(QStringLiteral("oskavel.vantle.streamdeck.next"), {}, QJsonValue(), QString());
    // The harness has to write url as an explicit null: a missing value is undefined in Qt, not
    // null, so the empty object of a failed run does not pass here.
    EXPECT_TRUE(run.value(QLatin1String("url")).isNull());
    EXPECT_TRUE(run.value(QLatin1String("sent")).toArray().isEmpty());
}

} // namespace
} // namespace vantle::test
