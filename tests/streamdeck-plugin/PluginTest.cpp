// The plug-in's keys in one process: a faithful host over a loopback WebSocket, the
// application link fed with the control messages the application sends, and the
// command URLs the keys open.
#include "FakeStreamDeckHost.h"

#include "streamdeck-plugin/Plugin.h"
#include "streamdeck-plugin/StreamDeckConnection.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

// Written out here and not taken from Plugin, so that a changed prefix in the program makes these
// tests fail.
const QString prefix = QStringLiteral("oskavel.vantle.streamdeck.");
const QString drawing = QStringLiteral("oskavel.vantle.streamdeck.draftora.");
const QString editor = QStringLiteral("org.example.Editor");

// Joins the plug-in to its three neighbours. Key events go from the host over the socket and the
// connection to the plug-in, which answers with commands kept in host.received or with a URL kept
// in urls. Application messages enter through link. The socket part needs the event loop, so tests
// wait for a result before they check it.
class PluginTest : public ::testing::Test {
protected:
    // The plug-in is given its connection before the connection opens, so that it can answer from
    // the first event on. The wait ends when the registration has arrived; that message stays in
    // host.received, which is therefore never empty in a test.
    void SetUp() override
    {
        plugin.setConnectionManager(&connection);
        connection.open();
        ASSERT_TRUE(host.waitForPlugin());
    }

    // Encodes the message as the application would and hands the bytes straight to the link, with
    // no network between. A list left out is absent from the message, which is not the same as an
    // empty one.
    void feed(CrossDeviceCommandType command, std::optional<QStringList> strings = std::nullopt,
              std::optional<QList<float>> floats = std::nullopt, std::optional<QList<qint64>> ints = std::nullopt)
    {
        link.handleControl(BasicControlMessage(command, std::move(strings), std::move(floats), std::move(ints)).encode());
    }
    // The list names the editor alone, so org.example.Gone counts as not running in these tests.
    void feedApplications(bool editorSharesAudio)
    {
        feed(CrossDeviceCommandType::runningApplicationsList,
             QStringList{QString::fromUtf8(RunningApplication{QStringLiteral("Editor"), editor, editorSharesAudio, false}.encode())});
    }
    // Shows a key and waits until the plug-in has taken it.
    void show(const QString& action, const QString& context, const QJsonObject& settings)
    {
        // Waits for the number of known keys to grow and not for the context to turn up, because
        // the same context may be shown twice and is then held twice.
        const size_t count = plugin.knownContexts().size();
        host.sendKey(QStringLiteral("willAppear"), action, context, settings);
        ASSERT_TRUE(spinUntil([&] { return plugin.knownContexts().size() > count; }));
    }
    // Sends the event, then a press whose URL is known, and returns what opened before it.
    QStringList urlsOf(const QString& event, const QString& action, const QJsonObject& payload)
    {
        urls.clear();
        host.send(event, action, QStringLiteral("K"), payload);
        host.sendKey(QStringLiteral("keyDown"), prefix + QStringLiteral("clear"), QStringLiteral("S"), {});
        EXPECT_TRUE(spinUntil([&] { return urls.contains(QStringLiteral("vantle://clear")); }));
        urls.removeLast();
        return urls;
    }
    // Waits for the host to have `count` commands of that kind for the key.
    std::vector<QJsonObject> waitForCommands(const QString& event, const QString& context, size_t count, size_t from = 0)
    {
        // The result of the wait is not checked here: on a timeout the caller gets what has
        // arrived and must check the size itself. The extra spin lets surplus commands come in, so
        // that a test can ask for an exact number. With from set to an earlier size of
        // host.received, older commands are left out.
        spinUntil([&] { return host.commands(event, context, from).size() >= count; });
        spinEvents();
        return host.commands(event, context, from);
    }

    // The order of the members matters, as they are built from top to bottom. The plug-in refers
    // to link and its callbacks to urls and iconLookups, and the connection needs the host's port,
    // which exists once the host listens, and the plug-in.
    FakeStreamDeckHost host;
    TarquelleClient link;
    QStringList urls;
    QHash<QString, int> iconLookups;   // by bundle identifier
    // Stands in for the desktop on both sides: URLs are noted instead of opened, and the editor is
    // the one application that has an icon.
    Plugin plugin{link, [this](const QString& url) { urls << url; },
                  [this](const QString& bundleId) -> std::optional<QImage> {
                      // Counted before the check, so that lookups that find nothing are counted as
                      // well.
                      ++iconLookups[bundleId];
                      if (bundleId != editor) return std::nullopt;   // not installed here
                      QImage icon(72, 72, QImage::Format_ARGB32);
                      icon.fill(Qt::darkBlue);
                      return icon;
                  }};
    StreamDeckConnection connection{host.port(), QStringLiteral("U"), QStringLiteral("registerPlugin"), QStringLiteral("{}"), plugin};
};

TEST_F(PluginTest, EachKeyPressOpensItsCommandURL)
{
    // The sound key opens a URL only for an application in this list, so the list has to come
    // before the presses.
    feedApplications(false);
    struct Case {
        QString action;
        QJsonObject settings;
        QStringList expected;
    };
    const auto none = QStringList{};
    // The camera name is percent-encoded with its slash, so "Desk Cam/2" stays one part of the
    // path: Desk%20Cam%2F2. A tool key adds its number when it has one and opens the bare command
    // otherwise, while spacebar ignores the number it is given. Camera keys without a name open
    // nothing.
    const Case cases[] = {
        {prefix + QStringLiteral("next"), {}, {QStringLiteral("vantle://next")}},
        {prefix + QStringLiteral("previous"), {}, {QStringLiteral("vantle://previous")}},
        {prefix + QStringLiteral("start"), {}, {QStringLiteral("vantle://start")}},
        {prefix + QStringLiteral("stop"), {}, {QStringLiteral("vantle://stop")}},
        {prefix + QStringLiteral("aside"), {}, {QStringLiteral("vantle://aside")}},
        {prefix + QStringLiteral("camera"), {{QStringLiteral("sourceName"), QStringLiteral("Desk Cam/2")}},
         {QStringLiteral("vantle://camera/Desk%20Cam%2F2")}},
        {prefix + QStringLiteral("camera"), {}, none},
        {prefix + QStringLiteral("toggle-app-audio"), {{QStringLiteral("bundleId"), editor}},
         {QStringLiteral("vantle://app-audio/org.example.Editor")}},
        {prefix + QStringLiteral("toggle-app-audio"), {{QStringLiteral("bundleId"), QStringLiteral("org.example.Gone")}}, none},
        {drawing + QStringLiteral("select-tool"), {{QStringLiteral("number"), 3}}, {QStringLiteral("vantle://ipad-control/select-tool/3")}},
        {drawing + QStringLiteral("select-tool"), {}, {QStringLiteral("vantle://ipad-control/select-tool")}},
        {drawing + QStringLiteral("select-language"), {{QStringLiteral("number"), 1}},
         {QStringLiteral("vantle://ipad-control/select-language/1")}},
        {drawing + QStringLiteral("spacebar"), {{QStringLiteral("number"), 5}}, {QStringLiteral("vantle://ipad-control/spacebar")}},
        {drawing + QStringLiteral("forward-one-frame"), {}, {QStringLiteral("vantle://ipad-control/forward-one-frame")}},
        {drawing + QStringLiteral("select-canvas"), {}, none},   // the plug-in does not offer it
        {prefix + QStringLiteral("bogus"), {}, none},
    };
    // Here the payload holds a settings object even when that object is empty. In the check after
    // the loop the payload itself is empty, and the host then leaves it out of the event. The keys
    // are pressed without having been shown first.
    for (const Case& c : cases)
        EXPECT_EQ(urlsOf(QStringLiteral("keyDown"), c.action, QJsonObject{{QStringLiteral("settings"), c.settings}}), c.expected)
            << c.action.toStdString();
    // A press without settings does nothing, even for next.
    EXPECT_EQ(urlsOf(QStringLiteral("keyDown"), prefix + QStringLiteral("next"), {}), none);
    // While the application shares the application's sound, the same key stops it.
    feedApplications(true);
    // The settings are those of the earlier row; the new list alone turns app-audio into
    // stop-app-audio.
    EXPECT_EQ(urlsOf(QStringLiteral("keyDown"), prefix + QStringLiteral("toggle-app-audio"),
                     QJsonObject{{QStringLiteral("settings"), QJsonObject{{QStringLiteral("bundleId"), editor}}}}),
              QStringList{QStringLiteral("vantle://stop-app-audio/org.example.Editor")});
}

TEST_F(PluginTest, PropertyInspectorChoicesBecomeSettingsAndTitlesInTheirOrder)
{
    feedApplications(false);
    show(prefix + QStringLiteral("camera"), QStringLiteral("C"), {{QStringLiteral("sourceName"), QStringLiteral("Old")}});
    // One message with two choices. The camera is handled first and the application second, and
    // each sends its own settings and title.
    host.send(QStringLiteral("sendToPlugin"), prefix + QStringLiteral("camera"), QStringLiteral("C"),
              {{QStringLiteral("videoSource"), QStringLiteral("Desk Cam")}, {QStringLiteral("bundleIdentifier"), editor}});
    const auto settings = waitForCommands(QStringLiteral("setSettings"), QStringLiteral("C"), 2);
    ASSERT_EQ(settings.size(), 2u);
    EXPECT_EQ(settings[0].value(QLatin1String("payload")).toObject(),
              (QJsonObject{{QStringLiteral("sourceName"), QStringLiteral("Desk Cam")}, {QStringLiteral("title"), QStringLiteral("Desk Cam")}}));
    // The second settings replace the first and are not merged with them: sourceName is gone.
    EXPECT_EQ(settings[1].value(QLatin1String("payload")).toObject(),
              (QJsonObject{{QStringLiteral("bundleId"), editor}, {QStringLiteral("title"), QStringLiteral("Editor")}}));
    const auto titles = host.commands(QStringLiteral("setTitle"), QStringLiteral("C"));
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.back().value(QLatin1String("payload")).toObject().value(QLatin1String("title")).toString(),
              QStringLiteral("Editor"));   // the last title wins
    // The plug-in's own copy of the key has to match the last settings it sent to the host.
    EXPECT_EQ(plugin.knownContexts().back().settings(),
              (QJsonObject{{QStringLiteral("bundleId"), editor}, {QStringLiteral("title"), QStringLiteral("Editor")}}));

    // A language chosen before any list is titled by its number, then by its name.
    show(drawing + QStringLiteral("select-language"), QStringLiteral("L"), {});
    host.send(QStringLiteral("sendToPlugin"), drawing + QStringLiteral("select-language"), QStringLiteral("L"),
              {{QStringLiteral("draftoraSelectLanguage"), 3}});
    auto languageTitles = waitForCommands(QStringLiteral("setTitle"), QStringLiteral("L"), 1);
    ASSERT_EQ(languageTitles.size(), 1u);
    EXPECT_EQ(languageTitles[0].value(QLatin1String("payload")).toObject().value(QLatin1String("title")).toString(),
              QStringLiteral("Lang #3"));
    // The list reaches a key that is already shown and gives it a new title. Language numbers
    // count from 1, so 3 is the third name, French.
    feed(CrossDeviceCommandType::liveTitlesLanguagesList, QStringList{QStringLiteral("English"), QStringLiteral("German"), QStringLiteral("French")});
    languageTitles = waitForCommands(QStringLiteral("setTitle"), QStringLiteral("L"), 2);
    EXPECT_EQ(languageTitles.back().value(QLatin1String("payload")).toObject().value(QLatin1String("title")).toString(),
              QStringLiteral("French"));

    // An application that is not running changes nothing.
    const size_t before = host.received.size();
    // The camera choice in the same message still goes through. Its one setSettings command shows
    // that the message was handled, and the absence of a second shows that the unknown application
    // was passed over.
    host.send(QStringLiteral("sendToPlugin"), prefix + QStringLiteral("camera"), QStringLiteral("C"),
              {{QStringLiteral("bundleIdentifier"), QStringLiteral("org.example.Gone")}, {QStringLiteral("videoSource"), QStringLiteral("Desk Cam")}});
    waitForCommands(QStringLiteral("setSettings"), QStringLiteral("C"), 1, before);
    EXPECT_EQ(host.commands(QStringLiteral("setSettings"), QStringLiteral("C"), before).size(), 1u);
}

TEST_F(PluginTest, ToolImagesReachTheKeysWhoseNumberIsInTheList)
{
    // The numbers are chosen around a list of three images: 3 is the last that fits, 4 lies past
    // the end and 0 before the start, since tools count from 1. The eraser key has no number.
    show(drawing + QStringLiteral("select-tool"), QStringLiteral("T3"), {{QStringLiteral("number"), 3}});
    show(drawing + QStringLiteral("select-tool"), QStringLiteral("T4"), {{QStringLiteral("number"), 4}});
    show(drawing + QStringLiteral("select-tool"), QStringLiteral("T0"), {{QStringLiteral("number"), 0}});
    show(drawing + QStringLiteral("erase-tool"), QStringLiteral("E"), {});
    EXPECT_TRUE(host.commands(QStringLiteral("setImage")).empty());   // nothing is drawn before the images arrive
    feed(CrossDeviceCommandType::draftoraToolImagesList, QStringList{QStringLiteral("AAA"), QStringLiteral("BBB"), QStringLiteral("CCC")});
    const auto third = waitForCommands(QStringLiteral("setImage"), QStringLiteral("T3"), 1);
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0].value(QLatin1String("payload")).toObject().value(QLatin1String("image")).toString(),
              QStringLiteral("data:image/png;base64,CCC"));
    const auto eraser = waitForCommands(QStringLiteral("setImage"), QStringLiteral("E"), 1);
    ASSERT_EQ(eraser.size(), 1u);
    // The eraser's picture is not one of the three strings fed above, yet it is sent when that
    // list arrives.
    EXPECT_TRUE(eraser[0].value(QLatin1String("payload")).toObject().value(QLatin1String("image")).toString().startsWith(
        QStringLiteral("data:image/png;base64,iVBOR")));
    // The waits above have let the commands for the other keys come in, so a picture sent to these
    // two would be here by now.
    EXPECT_TRUE(host.commands(QStringLiteral("setImage"), QStringLiteral("T4")).empty());
    EXPECT_TRUE(host.commands(QStringLiteral("setImage"), QStringLiteral("T0")).empty());
}

TEST_F(PluginTest, AKeyShownTwiceIsUpdatedTwiceAndOneHidingRemovesBoth)
{
    // The plug-in keeps an entry for each showing, even under one context, and show() relies on
    // that when it waits for the count to grow.
    show(prefix + QStringLiteral("aside"), QStringLiteral("X"), {});
    show(prefix + QStringLiteral("aside"), QStringLiteral("X"), {});
    // Sent directly because show() always writes a settings object, and this key must have none.
    host.send(QStringLiteral("willAppear"), prefix + QStringLiteral("next"), QStringLiteral("N"));   // no settings at all
    ASSERT_TRUE(spinUntil([&] { return plugin.knownContexts().size() == 3; }));
    EXPECT_EQ(plugin.knownContexts().back().settings(), std::nullopt);
    EXPECT_TRUE(host.commands(QStringLiteral("setTitle"), QStringLiteral("N")).empty());

    // The float 1 means on, and one message gives two setState commands for X, one per entry. The
    // list is cut by context, so N does not disturb the count.
    feed(CrossDeviceCommandType::aside, std::nullopt, QList<float>{1.0f});
    const auto states = waitForCommands(QStringLiteral("setState"), QStringLiteral("X"), 2);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[1].value(QLatin1String("payload")).toObject().value(QLatin1String("state")).toInt(), 1);
    feed(CrossDeviceCommandType::nextAction, std::nullopt, std::nullopt, QList<qint64>{2});
    EXPECT_EQ(waitForCommands(QStringLiteral("setState"), QStringLiteral("N"), 1).size(), 1u);

    host.send(QStringLiteral("willDisappear"), prefix + QStringLiteral("aside"), QStringLiteral("X"));
    // Three entries less the two of X leave N alone.
    ASSERT_TRUE(spinUntil([&] { return plugin.knownContexts().size() == 1; }));
    const size_t before = host.received.size();
    // Aside is fed before the next action, so any command for X would reach the host ahead of N's.
    // Once N's has come, the empty list for X is a real result and not a matter of waiting too
    // briefly.
    feed(CrossDeviceCommandType::aside, std::nullopt, QList<float>{0.0f});
    feed(CrossDeviceCommandType::nextAction, std::nullopt, std::nullopt, QList<qint64>{1});
    waitForCommands(QStringLiteral("setState"), QStringLiteral("N"), 1, before);
    EXPECT_TRUE(host.commands(QStringLiteral("setState"), QStringLiteral("X"), before).empty());
}

TEST_F(PluginTest, ApplicationPicturesAreMadeOncePerApplicationAndFollowItsSharing)
{
    // The keys are shown before any list arrives. The two lists then differ only in whether the
    // editor shares its sound, so the last two pictures of a key are the off and the on picture.
    show(prefix + QStringLiteral("toggle-app-audio"), QStringLiteral("A"), {{QStringLiteral("bundleId"), editor}});
    show(prefix + QStringLiteral("toggle-app-audio"), QStringLiteral("B"), {{QStringLiteral("bundleId"), editor}});
    show(prefix + QStringLiteral("toggle-app-audio"), QStringLiteral("G"), {{QStringLiteral("bundleId"), QStringLiteral("org.example.Gone")}});
    feedApplications(false);
    feedApplications(true);
    const auto a = waitForCommands(QStringLiteral("setImage"), QStringLiteral("A"), 4);
    const auto b = waitForCommands(QStringLiteral("setImage"), QStringLiteral("B"), 4);
    // The comparisons below count from the end and need two commands, so this guards the a.size()
    // - 2 index; how many pictures came earlier does not matter.
    ASSERT_GE(a.size(), 2u);
    const auto image = [](const QJsonObject& command) {
        return command.value(QLatin1String("payload")).toObject().value(QLatin1String("image")).toString();
    };
    EXPECT_EQ(image(a[a.size() - 2]), image(b[b.size() - 2]));   // one picture pair for both keys
    EXPECT_NE(image(a[a.size() - 2]), image(a.back()));         // off, then on
    EXPECT_EQ(image(a.back()), image(b.back()));
    // The editor was looked up once; the application that is not installed each time (nothing cached).
    EXPECT_EQ(iconLookups.value(editor), 1);
    EXPECT_GE(iconLookups.value(QStringLiteral("org.example.Gone")), 3);
    // A key of an application that is not installed keeps its default image.
    const auto gone = waitForCommands(QStringLiteral("setImage"), QStringLiteral("G"), 1);
    // Keeps back() below from being called on an empty vector.
    ASSERT_FALSE(gone.empty());
    EXPECT_FALSE(gone.back().value(QLatin1String("payload")).toObject().contains(QLatin1String("image")));
    // Every property inspector learns the applications.
    const auto apps = waitForCommands(QStringLiteral("sendToPropertyInspector"), QStringLiteral("B"), 1);
    ASSERT_FALSE(apps.empty());
    // The last message is looked at, so it carries the second list, in which the editor shares its
    // sound.
    EXPECT_EQ(apps.back().value(QLatin1String("payload")).toObject().value(QLatin1String("apps")).toArray().at(0).toObject(),
              (QJsonObject{{QStringLiteral("name"), QStringLiteral("Editor")},
                           {QStringLiteral("bundleId"), editor},
                           {QStringLiteral("sharingAudio"), true},
                           {QStringLiteral("sharingWindow"), false}}));
}

} // namespace
} // namespace vantle::test
