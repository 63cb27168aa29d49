/*
 * Runs the settings against a real store file and a file-only credential store in a temporary
 * folder, and checks what is read, written and announced. A table of stored settings drives the
 * checks on defaults, storage keys and notifications; separate tests cover the password, source
 * configurations, lookup tables and the watermark. Reopening replaces the settings and their
 * store, so whatever survives came through storage. Several tests depend on when the event loop
 * runs, since changes asked for on other threads arrive through it. The last test works on the
 * process-wide settings instead and has to undo its own change.
 */
#include "app/shell/CredentialStore.h"
#include "app/shell/SceneRendererService.h"
#include "app/shell/Settings.h"
#include "app/shell/VideoSourcesService.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "tests/support/CredentialWait.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

using namespace vantle;

namespace {

const QString kSourcesKey = QStringLiteral("video-source-settings");

// Members are destroyed in reverse order: the settings go before the two stores they were built
// from, and the folder goes last.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = std::make_unique<Defaults>(dir.filePath(QStringLiteral("defaults.json")));
        // The file backend keeps these tests away from the desktop's own secret storage.
        credentials = std::make_unique<CredentialStore>(QStringLiteral("vantle-kestrune-test"),
                                                        dir.filePath(QStringLiteral("credentials.json")),
                                                        CredentialStore::Backend::FileOnly);
    }

    Settings& open()
    {
        // The new settings are built before the previous ones are destroyed. References from an
        // earlier `open()` are dangling after this, so a test that opens twice must use the new
        // result or `settings`.
        settings = std::make_unique<Settings>(*store, *credentials);
        return *settings;
    }
    // A later launch: the store read again from its file.
    Settings& reopen()
    {
        // The settings go first because they were built on the store replaced in the next step.
        // The credential store is not rebuilt, so a reopened password comes from the same object.
        settings.reset();
        store = std::make_unique<Defaults>(dir.filePath(QStringLiteral("defaults.json")));
        return open();
    }

    // Stores the text as data rather than as a JSON value, the form in which the saved sources are
    // expected; `storedSources` undoes this step and then parses.
    void storeSources(const QByteArray& jsonText) { store->setValue(kSourcesKey, json::fromData(jsonText)); }
    Json storedSources() const { return json::parse(store->dataValue(kSourcesKey).value_or(QByteArray())); }
    QByteArray defaultsFile() const
    {
        // Reads the raw file instead of asking the store, so a secret is found under whichever key
        // it might have been written. A file that cannot be opened counts as empty.
        QFile f(store->filePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The secret as the storage reports it, once it has.
    static QString secret(SecureAppStorage& storage)
    {
        // The answer arrives through a callback, possibly later, so the optional tells "not
        // answered yet" from an empty secret. A timeout gives "<no answer>", which fails the
        // comparison instead of passing for an unset password.
        std::optional<QString> value;
        storage.get([&](QString secret) { value = std::move(secret); });
        return test::spinUntil([&] { return value.has_value(); }) ? *value : QStringLiteral("<no answer>");
    }

    QTemporaryDir dir;
    std::unique_ptr<Defaults> store;
    std::unique_ptr<CredentialStore> credentials;
    std::unique_ptr<Settings> settings;
};

// One stored setting of the tables with change notification or without.
struct StoredSettingCase {
    const char* key;
    std::function<Json(Settings&)> get;
    std::function<void(Settings&, const Json&)> set;
    Json defaultValue;
    // Must differ from `defaultValue`, or the tests could not tell a stored value from a setting
    // that was never written.
    Json otherValue;
    // A value of a JSON type the setting does not hold. It must be ignored rather than converted.
    Json wrongType;
    // True where a change emits `willChange` once, false where it is stored silently.
    bool published;
};

// Takes a pointer to the member, so one table entry works on whichever `Settings` object is passed
// in, including a reopened one. The wrong value is the text "4455": even text that reads as a
// number must not be accepted.
template <typename Member>
StoredSettingCase intCase(const char* key, Member member, int def, int other)
{
    return {key, [member](Settings& s) { return Json((s.*member).get()); },
            [member](Settings& s, const Json& v) { (s.*member).set(v.get<int>()); }, def, other, "4455", false};
}

// The other value is the opposite of the default, and the wrong one is the text "on". All switches
// made here are expected to announce their changes.
template <typename Member>
StoredSettingCase boolCase(const char* key, Member member, bool def)
{
    return {key, [member](Settings& s) { return Json((s.*member).get()); },
            [member](Settings& s, const Json& v) { (s.*member).set(v.get<bool>()); }, def, !def, "on", true};
}

// The wrong value is the number 12, which must not turn into the text "12". Strings occur both
// with and without notification, so the caller has to say which.
template <typename Member>
StoredSettingCase stringCase(const char* key, Member member, const char* def, const char* other, bool published)
{
    return {key, [member](Settings& s) { return Json((s.*member).get()); },
            [member](Settings& s, const Json& v) { (s.*member).set(json::toQString(v)); }, def, other, 12, published};
}

std::vector<StoredSettingCase> storedSettingCases()
{
    // A setting added here is covered by the default, storage, notification and wrong-type tests
    // at once. The prompt length is written out because it holds a fraction, for which there is no
    // helper.
    return {
        intCase("obs-port", &Settings::obsPort, 4455, 4460),
        stringCase("mimolive-host", &Settings::mimoLiveHost, "localhost", "studio.local", false),
        intCase("mimolive-port", &Settings::mimoLivePort, 8989, 8990),
        intCase("osc-server-port", &Settings::oscServerPort, 49999, 50000),
        boolCase("do-not-prompt-virtual-mic", &Settings::doNotPromptVirtualMic, false),
        boolCase("allow-recording-setting", &Settings::allowRecording, false),
        boolCase("debug-camera-extension", &Settings::debugCameraExtension, false),
        boolCase("use-60-fps", &Settings::use60fps, false),
        boolCase("allow-chat-gpt-summaries", &Settings::allowChatGPTSummaries, false),
        boolCase("audio-health-meters", &Settings::showAudioHealthMeters, false),
        {"ingest-conversion-prompt-max-length", [](Settings& s) { return Json(s.ingestConfirmationAtLength.get()); },
         [](Settings& s, const Json& v) { s.ingestConfirmationAtLength.set(v.get<double>()); }, 600.0, 90.5, "600", true},
        boolCase("aside-3d-left", &Settings::aside3dOnLeft, true),
        stringCase("default-slide-background-style", &Settings::defaultSlideBackgroundStyle, "transparent", "union", true),
        boolCase("show-vantle-watermark", &Settings::showVantleWatermark, false),
    };
}

} // namespace

TEST_F(SettingsTest, FreshInstallationReadsEveryDefaultAndWritesNothing)
{
    Settings& s = open();
    for (const auto& c : storedSettingCases()) EXPECT_EQ(c.get(s), c.defaultValue) << c.key;
    EXPECT_EQ(secret(s.obsPassword), QString());
    EXPECT_TRUE(s.oscApps.get().isEmpty());
    EXPECT_TRUE(s.allowDeckEditor);
    EXPECT_FALSE(s.demoMode.get());
    EXPECT_FALSE(s.debugSceneRenderer.get());
    EXPECT_TRUE(s.sources->empty());
    EXPECT_FALSE(s.storedLUT(QStringLiteral("none")));

    // Comes after all the reads above: reading a default must not store it, or a later change of
    // that default would not reach existing installations.
    for (const auto& c : storedSettingCases()) EXPECT_FALSE(store->contains(QString::fromLatin1(c.key))) << c.key;
    for (const char* key : {"obs-password", "osc-apps", "video-source-settings"})
        EXPECT_FALSE(store->contains(QString::fromLatin1(key))) << key;
    // Not even an empty file may appear, which shows that opening the settings writes nothing at
    // all.
    EXPECT_FALSE(QFile::exists(store->filePath()));
}

TEST_F(SettingsTest, WritesStoreUnderTheirKeysAndOnlyPublishedOnesAnnounce)
{
    Settings& s = open();
    for (const auto& c : storedSettingCases()) {
        // Fresh counters for each setting, so a notification is charged to the setting that caused
        // it.
        int willChange = 0;
        bool storedWhenAnnounced = true;
        const auto connection = QObject::connect(&s, &ObservableObject::willChange, [&] {
            ++willChange;
            // Looks into the store at the moment of the announcement. Observers are told before
            // the value changes, so the new value must not be there yet.
            storedWhenAnnounced = store->value(QString::fromLatin1(c.key)) == c.otherValue;
        });
        c.set(s, c.otherValue);
        // The callback refers to variables of this round only, so it must be gone before the next
        // setting is changed.
        QObject::disconnect(connection);
        EXPECT_EQ(willChange, c.published ? 1 : 0) << c.key;
        if (c.published) {
            EXPECT_FALSE(storedWhenAnnounced) << c.key << " was stored before the announcement";
        }
        EXPECT_EQ(store->value(QString::fromLatin1(c.key)), c.otherValue) << c.key;
    }
    // From here on `s` refers to a destroyed object. The values are read through new settings and
    // a new store.
    Settings& later = reopen();
    for (const auto& c : storedSettingCases()) EXPECT_EQ(c.get(later), c.otherValue) << c.key;
}

TEST_F(SettingsTest, StoredValueOfAnotherTypeReadsAsDefault)
{
    // The wrong values are in place before the settings open. For example, 12 under
    // "mimolive-host" has to read as "localhost", and "on" under "use-60-fps" as false.
    for (const auto& c : storedSettingCases()) store->setValue(QString::fromLatin1(c.key), c.wrongType);
    Settings& s = open();
    for (const auto& c : storedSettingCases()) EXPECT_EQ(c.get(s), c.defaultValue) << c.key;
}

TEST_F(SettingsTest, PublishedSettingSendsNewValueToSubscribersBeforeStoringIt)
{
    Settings& s = open();
    std::vector<std::pair<bool, bool>> seen;   // (value handed over, value stored at that moment)
    QObject context;
    s.allowRecording.sink(&context, [&](const bool& value) { seen.emplace_back(value, s.allowRecording.get()); });
    s.allowRecording.set(true);
    s.allowRecording.set(false);
    // Subscribing delivers the current value at once: false, with false stored. Setting true hands
    // over true while false is still stored, and setting false hands over false while true is
    // still stored. A subscriber that reads the setting instead of its argument therefore gets the
    // old value.
    const std::vector<std::pair<bool, bool>> expected{{false, false}, {true, false}, {false, true}};
    EXPECT_EQ(seen, expected);
}

TEST_F(SettingsTest, OscAppsAreStoredAsTheJsonTextOfTheList)
{
    Settings& s = open();
    s.oscApps.set({QStringLiteral("App:127.0.0.1:8000"), QStringLiteral("Lights:10.0.0.5:53000")});
    // The stored value is one string that contains JSON, not a JSON array.
    EXPECT_EQ(store->value(QStringLiteral("osc-apps")), Json(R"(["App:127.0.0.1:8000","Lights:10.0.0.5:53000"])"));
    EXPECT_EQ(reopen().oscApps.get(), QStringList({"App:127.0.0.1:8000", "Lights:10.0.0.5:53000"}));

    // Text that is no JSON, a list of numbers, an object, and a real array instead of text each
    // give an empty list. The value is read from the store on each call, so nothing has to be
    // reopened between them.
    for (const Json& broken : {Json("not json"), Json("[1,2]"), Json(R"({"a":"b"})"), Json::array({"App:1:2"})}) {
        store->setValue(QStringLiteral("osc-apps"), broken);
        EXPECT_TRUE(settings->oscApps.get().isEmpty()) << broken.dump();
    }
}

TEST_F(SettingsTest, ObsPasswordIsKeptInTheCredentialStoreOnly)
{
    Settings& s = open();
    s.obsPassword.set(QStringLiteral("s3cret-pa55"));
    EXPECT_EQ(secret(s.obsPassword), QStringLiteral("s3cret-pa55"));
    EXPECT_FALSE(store->contains(QStringLiteral("obs-password")));
    // Looks for the password itself, not its key, so a copy stored under another name would be
    // noticed too.
    EXPECT_FALSE(defaultsFile().contains("s3cret-pa55"));
    EXPECT_EQ(test::readNow(*credentials, QStringLiteral("obs-password")), QStringLiteral("s3cret-pa55"));
    EXPECT_EQ(secret(reopen().obsPassword), QStringLiteral("s3cret-pa55"));

    // Goes through `settings` because the reopening above destroyed the object behind `s`.
    // Clearing the password must remove its entry, not keep an empty one.
    settings->obsPassword.set(QString());
    EXPECT_EQ(secret(settings->obsPassword), QString());
    EXPECT_FALSE(test::readNow(*credentials, QStringLiteral("obs-password")));
}

TEST_F(SettingsTest, ObsPasswordLeftInTheClearIsReadThenMovedToTheCredentialStore)
{
    store->setValue(QStringLiteral("obs-password"), "old-clear-text");
    // Both places hold a password here, and the one in the clear must win: "older" is overwritten
    // by the move.
    ASSERT_TRUE(test::writeNow(*credentials, QStringLiteral("obs-password"), QStringLiteral("older")));
    Settings& s = open();
    // The first read sets off the move. By the time it has answered, the key is gone from the
    // store and the credential store holds the value.
    EXPECT_EQ(secret(s.obsPassword), QStringLiteral("old-clear-text"));
    EXPECT_FALSE(store->contains(QStringLiteral("obs-password")));
    EXPECT_FALSE(defaultsFile().contains("old-clear-text"));
    EXPECT_EQ(test::readNow(*credentials, QStringLiteral("obs-password")), QStringLiteral("old-clear-text"));
    // With the clear text gone, this second read can only be answered from the credential store.
    EXPECT_EQ(secret(s.obsPassword), QStringLiteral("old-clear-text"));
}

// ---- Source configurations ----

TEST_F(SettingsTest, NewSourcesAreHiddenOnlyForTheKnownVirtualCamerasAndPhoneCameras)
{
    struct Case {
        SourceSelection source;
        bool hidden;
    };
    // Names are compared with their case, so "vesko usb camera" stays visible. The display name
    // counts as well: "USB Device" shown as "Draftora Camera" is hidden. "Pixel 8" is on no name
    // list and is hidden through its third argument alone.
    const Case cases[] = {
        {SourceSelection::captureDevice(QStringLiteral("Vesko USB Camera")), true},
        {SourceSelection::veskoCamera(QStringLiteral("Draftora Camera")), true},
        {SourceSelection::captureDevice(QStringLiteral("USB Device"), QStringLiteral("Draftora Camera")), true},
        {SourceSelection::captureDevice(QStringLiteral("vesko usb camera")), false},
        {SourceSelection::captureDevice(QStringLiteral("Integrated Webcam")), false},
        {SourceSelection::captureDevice(QStringLiteral("Pixel 8"), {}, true), true},
        {SourceSelection::veskoCamera(QStringLiteral("Studio Cam")), false},
        {SourceSelection::none(), false},
        {SourceSelection::debugImageCamera(), false},
    };
    Settings& s = open();
    for (const auto& c : cases) {
        const auto config = s.configuration(c.source);
        ASSERT_TRUE(config);
        EXPECT_EQ(config->isHidden.get(), c.hidden) << c.source.displayName().toStdString();
    }
    EXPECT_FALSE(store->contains(kSourcesKey)) << "asking for a configuration must not save";
}

TEST_F(SettingsTest, SourcesAreKeyedByDisplayName)
{
    struct Case {
        SourceSelection source;
        const char* displayName;
        const char* name;
    };
    // The key is what the user sees, not `name()`: no selection is filed under "Select camera..."
    // although its name is "none". Where a device has a second name, that one serves as both.
    const Case cases[] = {
        {SourceSelection::none(), "Select camera...", "none"},
        {SourceSelection::debugImageCamera(), "Debug", "debug"},
        {SourceSelection::captureDevice(QStringLiteral("HD Webcam")), "HD Webcam", "HD Webcam"},
        {SourceSelection::captureDevice(QStringLiteral("HD Webcam"), QStringLiteral("HD Webcam (2)")), "HD Webcam (2)",
         "HD Webcam (2)"},
        {SourceSelection::veskoCamera(QStringLiteral("Wide")), "Wide", "Wide"},
    };
    Settings& s = open();
    for (const auto& c : cases) {
        EXPECT_EQ(c.source.displayName(), QString::fromUtf8(c.displayName));
        EXPECT_EQ(c.source.name(), QString::fromUtf8(c.name));
        const auto config = s.configuration(c.source);
        ASSERT_TRUE(s.sources->count(QString::fromUtf8(c.displayName))) << c.displayName;
        // Compares pointers: the map must hold the very object that was handed out, not an equal
        // copy.
        EXPECT_EQ(s.sources->at(QString::fromUtf8(c.displayName)), config);
    }
}

TEST_F(SettingsTest, KnownSourceGivesItsStoredObjectWhateverItsState)
{
    // A new camera of this name would start hidden. The stored false must win, so the rule for new
    // sources applies only where nothing is stored.
    storeSources(R"({"Vesko USB Camera":{"isHidden":false,"chromaKeyEnabled":true}})");
    Settings& s = open();
    const auto stored = s.sources->at(QStringLiteral("Vesko USB Camera"));
    const auto config = s.configuration(SourceSelection::captureDevice(QStringLiteral("Vesko USB Camera")));
    EXPECT_EQ(config, stored);
    EXPECT_FALSE(config->isHidden.get());
    EXPECT_TRUE(config->chromaKeyEnabled.get());
}

TEST_F(SettingsTest, TwoCallersOfANewSourceShareOneConfiguration)
{
    Settings& s = open();
    QSignalSpy willChange(&s, &ObservableObject::willChange);
    const auto source = SourceSelection::captureDevice(QStringLiteral("HD Webcam"));
    const auto first = s.configuration(source);
    // In `sources` before the event loop runs, so an edit of `first` is what gets saved.
    ASSERT_EQ(s.sources->count(QStringLiteral("HD Webcam")), 1u);
    EXPECT_EQ(s.sources->at(QStringLiteral("HD Webcam")), first);
    EXPECT_EQ(s.configuration(source), first);
    // Lets queued work run, which must neither replace the object nor announce it again; three
    // requests for one source give one `willChange`.
    test::spinEvents();
    EXPECT_EQ(s.sources->at(QStringLiteral("HD Webcam")), first);
    EXPECT_EQ(willChange.count(), 1);

    // Edits the object given to the first caller. The value 0.25 comes back after reopening only
    // if that same object is the one that was saved.
    first->opacity.set(0.25f);
    s.saveSources();
    EXPECT_FLOAT_EQ(reopen().configuration(source)->opacity.get(), 0.25f);
}

TEST_F(SettingsTest, CallersOnOtherThreadsShareTheObjectTheMainThreadInserts)
{
    Settings& s = open();
    const auto source = SourceSelection::veskoCamera(QStringLiteral("Wide"));
    std::shared_ptr<SourceConfiguration> fromThreads[2];
    // Two threads ask for the same unknown source at once, and whichever comes second must receive
    // the first one's object. The main thread waits in `join` without running its event loop, so
    // the object cannot yet have arrived in `sources`.
    std::thread a([&] { fromThreads[0] = s.configuration(source); });
    std::thread b([&] { fromThreads[1] = s.configuration(source); });
    a.join();
    b.join();
    ASSERT_TRUE(fromThreads[0]);
    EXPECT_EQ(fromThreads[0], fromThreads[1]);
    // The object was made on a worker thread that has ended, yet it must belong to the main
    // thread. A `QObject` left with the finished thread would get no queued events.
    EXPECT_EQ(fromThreads[0]->thread(), QThread::currentThread());
    // The main thread asking before the queued insertion ran gets it as well.
    EXPECT_EQ(s.configuration(source), fromThreads[0]);
    test::spinEvents();
    EXPECT_EQ(s.sources->at(QStringLiteral("Wide")), fromThreads[0]);

    // And a thread asking for a source the main thread made gets that one.
    const auto onMain = s.configuration(SourceSelection::none());
    std::shared_ptr<SourceConfiguration> fromThread;
    std::thread c([&] { fromThread = s.configuration(SourceSelection::none()); });
    c.join();
    // The main thread's own request needs no event loop run, so the worker finds that object
    // straight away.
    EXPECT_EQ(fromThread, onMain);
}

TEST_F(SettingsTest, OffMainConfigurationIsInsertedOnTheMainQueue)
{
    Settings& s = open();
    std::shared_ptr<SourceConfiguration> fromThread;
    // Leaves an insertion waiting in the main thread's queue when the thread ends.
    std::thread t([&] { fromThread = s.configuration(SourceSelection::veskoCamera(QStringLiteral("Tele"))); });
    t.join();
    // Another change of `sources` on the main thread meanwhile must not lose it.
    s.configuration(SourceSelection::debugImageCamera());
    std::shared_ptr<SourceConfiguration> again;
    std::thread u([&] { again = s.configuration(SourceSelection::veskoCamera(QStringLiteral("Tele"))); });
    u.join();
    // A second worker must find the waiting object although `sources` has changed in the meantime
    // and does not contain it yet.
    EXPECT_EQ(again, fromThread);
    ASSERT_TRUE(test::spinUntil([&] { return s.sources->count(QStringLiteral("Tele")) == 1; }));
    EXPECT_EQ(s.sources->at(QStringLiteral("Tele")), fromThread);
}

TEST_F(SettingsTest, SubscriberAskingForANewSourceDuringAChangeLosesNeither)
{
    Settings& s = open();
    QObject context;
    std::shared_ptr<SourceConfiguration> askedFor;
    // The subscriber is called while "Wide" is being inserted and asks for "Tele" in the middle of
    // that change. If either change worked on an outdated copy of the map, one of the two sources
    // would vanish. `askedFor` keeps it from asking again when "Tele" itself is announced.
    s.sources.sink(&context, [&](const Settings::Sources& next) {
        if (!askedFor && next.count(QStringLiteral("Wide")))
            askedFor = s.configuration(SourceSelection::veskoCamera(QStringLiteral("Tele")));
    });
    const auto wide = s.configuration(SourceSelection::veskoCamera(QStringLiteral("Wide")));
    // Already set when the request for "Wide" returns, since the subscriber runs within it.
    ASSERT_TRUE(askedFor);
    EXPECT_EQ(s.configuration(SourceSelection::veskoCamera(QStringLiteral("Tele"))), askedFor);
    // "Tele" may arrive only once the event loop runs, because the change to `sources` that was
    // under way had to finish first.
    ASSERT_TRUE(test::spinUntil([&] { return s.sources->count(QStringLiteral("Tele")) == 1; }));
    EXPECT_EQ(s.sources->at(QStringLiteral("Tele")), askedFor);
    EXPECT_EQ(s.sources->at(QStringLiteral("Wide")), wide);
}

TEST_F(SettingsTest, SavedSourcesLoadAtTheNextLaunch)
{
    Settings& s = open();
    auto wide = s.configuration(SourceSelection::veskoCamera(QStringLiteral("Wide")));
    wide->chromaKeyEnabled.set(true);
    wide->gamma.set(1.5f);
    wide->backgroundImageURL.set(QUrl(QStringLiteral("file:///home/me/backdrop.png")));
    // Asked for but not edited, so its hidden state comes purely from the rule for new sources and
    // must still be saved with the rest.
    s.configuration(SourceSelection::captureDevice(QStringLiteral("Vesko USB Camera")));
    s.saveSources();

    const Json stored = storedSources();
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored.size(), 2u);
    // 1.5 has an exact binary form, so the float in the configuration and the number in the JSON
    // can be compared for equality.
    EXPECT_EQ(stored.at("Wide").at("gamma"), Json(1.5));

    Settings& later = reopen();
    ASSERT_EQ(later.sources->size(), 2u);
    const auto loaded = later.sources->at(QStringLiteral("Wide"));
    EXPECT_TRUE(loaded->chromaKeyEnabled.get());
    EXPECT_FLOAT_EQ(loaded->gamma.get(), 1.5f);
    EXPECT_EQ(loaded->backgroundImageURL.get(), QUrl(QStringLiteral("file:///home/me/backdrop.png")));
    EXPECT_TRUE(later.sources->at(QStringLiteral("Vesko USB Camera"))->isHidden.get());
}

TEST_F(SettingsTest, OneDamagedEntryCostsOnlyItselfAndIsWrittenBackUntouched)
{
    const QByteArray damaged = R"({"chromaKeyEnabled":true,"opacity":0.5})";   // lacks "isHidden"
    // "Damaged" is an object without a required field and "Odd" is no object at all. Neither may
    // keep "Good" from loading.
    storeSources(R"({"Good":{"isHidden":true,"chromaKeyEnabled":false},"Damaged":)" + damaged +
                 R"(,"Odd":42})");
    Settings& s = open();
    ASSERT_EQ(s.sources->size(), 1u);
    EXPECT_TRUE(s.sources->at(QStringLiteral("Good"))->isHidden.get());

    // Changes a value so that the save has something new to write, then checks that the two
    // unloaded entries pass through it unaltered.
    s.sources->at(QStringLiteral("Good"))->isHidden.set(false);
    s.saveSources();
    const Json stored = storedSources();
    EXPECT_EQ(stored.at("Damaged"), json::parse(damaged));
    EXPECT_EQ(stored.at("Odd"), Json(42));
    EXPECT_EQ(stored.at("Good").at("isHidden"), Json(false));
    // The entries kept their place among the sources, so no second copy is put aside.
    EXPECT_FALSE(store->contains(QStringLiteral("video-source-settings-unreadable")));

    // Still there after another launch and save.
    reopen().saveSources();
    EXPECT_EQ(storedSources().at("Damaged"), json::parse(damaged));
}

TEST_F(SettingsTest, DamagedEntryReplacedByANewConfigurationIsKeptAside)
{
    // The field is present but holds text instead of true or false, which also makes the entry
    // unreadable.
    const QByteArray damaged = R"({"isHidden":"yes","chromaKeyEnabled":true})";
    storeSources(R"({"Wide":)" + damaged + "}");
    Settings& s = open();
    EXPECT_TRUE(s.sources->empty());
    // The new configuration takes the name of the damaged entry, so here the old text cannot stay
    // where it was.
    s.configuration(SourceSelection::veskoCamera(QStringLiteral("Wide")))->opacity.set(0.75f);
    s.saveSources();

    EXPECT_EQ(storedSources().at("Wide").at("opacity"), Json(0.75));
    const auto aside = store->dataValue(QStringLiteral("video-source-settings-unreadable"));
    ASSERT_TRUE(aside);
    // The copy put aside keeps the source name as its key, so it remains clear which camera the
    // damaged text belonged to.
    EXPECT_EQ(json::parse(*aside), json::parse(R"({"Wide":)" + damaged + "}"));
}

TEST_F(SettingsTest, UnreadableSourcesStayUntilSavedThenAreKeptAside)
{
    struct Case {
        const char* what;
        Json stored;
    };
    // The first is cut off in the middle, the second is valid JSON but a list, and the third is a
    // plain object that was not stored as data.
    const Case cases[] = {
        {"not JSON", json::fromData("{\"Wide\": {\"isHidden\": tru")},
        {"not an object", json::fromData("[1,2,3]")},
        {"not data", Json::object({{"Wide", 1}})},
    };
    for (const auto& c : cases) {
        store->setValue(kSourcesKey, c.stored);
        Settings& s = open();
        EXPECT_TRUE(s.sources->empty()) << c.what;
        // Opening alone must leave the stored value as it was; it is moved only when a save is
        // about to overwrite it.
        EXPECT_EQ(store->value(kSourcesKey), c.stored) << c.what;

        s.configuration(SourceSelection::none());
        s.saveSources();
        EXPECT_EQ(storedSources().size(), 1u) << c.what;
        // The whole value is put aside in its stored form, even where it was not data, so nothing
        // is lost by a conversion.
        EXPECT_EQ(store->value(QStringLiteral("video-source-settings-unreadable")), c.stored) << c.what;
        // Ends this round before its leftovers are removed. Without the removal the next case
        // would find the place for the old value taken.
        settings.reset();
        store->remove(QStringLiteral("video-source-settings-unreadable"));
    }

    // A second damaged value does not replace the first one kept aside.
    store->setValue(kSourcesKey, json::fromData("first"));
    open().saveSources();
    store->setValue(kSourcesKey, json::fromData("second"));
    open().saveSources();
    EXPECT_EQ(store->dataValue(QStringLiteral("video-source-settings-unreadable")), QByteArray("first"));
    // Further damaged values get a numbered key, "-2" for the second, so the earliest one is still
    // there after repeated failures.
    EXPECT_EQ(store->dataValue(QStringLiteral("video-source-settings-unreadable-2")), QByteArray("second"));
}

TEST_F(SettingsTest, EntryThatCannotBeWrittenKeepsItsStoredForm)
{
    Settings& s = open();
    auto wide = s.configuration(SourceSelection::veskoCamera(QStringLiteral("Wide")));
    wide->opacity.set(0.5f);
    s.saveSources();
    // Remembers the entry as last written, with opacity 0.5, to compare with after the failed
    // attempt.
    const Json before = storedSources().at("Wide");

    wide->opacity.set(0.1f);
    // An invalid colour makes the entry as a whole unwritable, so the new opacity of 0.1 is not
    // saved either.
    wide->chromaKey.wrappedValue = QColor();   // no colour: cannot be written
    auto fresh = s.configuration(SourceSelection::veskoCamera(QStringLiteral("Tele")));
    fresh->chromaKey.wrappedValue = QColor();
    s.configuration(SourceSelection::none())->gamma.set(2.0f);
    s.saveSources();

    const Json after = storedSources();
    // "Wide" keeps its stored form with 0.5. "Tele" was never stored, so there is nothing to fall
    // back on and it is left out. The third source is written as usual: one failing entry does not
    // stop the save.
    EXPECT_EQ(after.at("Wide"), before);
    EXPECT_FALSE(after.contains("Tele"));
    EXPECT_EQ(after.at("Select camera...").at("gamma"), Json(2.0));
}

// ---- Lookup tables ----

namespace {
// Stands in for the video service and lets a test look at the settings at the very moment a
// rebuild is requested.
struct RecordingVideoSources : VideoSourcesService {
    std::function<void()> onUpdate;
    int updates = 0;
    void updateMainCameraLUT() override
    {
        ++updates;
        if (onUpdate) onUpdate();
    }
};
} // namespace

TEST_F(SettingsTest, StoredLUTNeedsAWholeTable)
{
    // A table of dimension n needs n * n * n * 4 bytes, here 2 * 2 * 2 * 4 = 32. The partial case
    // below has 31 and must be refused.
    const QByteArray whole(2 * 2 * 2 * 4, '\x7f');
    struct Case {
        const char* what;
        // An empty optional leaves the key out of the store, which is a different case from
        // storing a wrong value.
        std::optional<Json> data;
        std::optional<Json> dimension;
        bool found;
    };
    const Case cases[] = {
        {"whole table", json::fromData(whole), Json(2), true},
        {"dimension 0", json::fromData(whole), Json(0), false},
        {"no dimension", json::fromData(whole), std::nullopt, false},
        {"no data", std::nullopt, Json(2), false},
        {"partial table", json::fromData(whole.left(31)), Json(2), false},
        {"negative dimension", json::fromData(whole), Json(-2), false},
        {"dimension as text", json::fromData(whole), Json("2"), false},
        {"data not base64", Json("%%%"), Json(2), false},
    };
    Settings& s = open();
    for (const auto& c : cases) {
        // Both keys are removed first, or a case that leaves one out would find the value of the
        // case before it.
        store->remove(QStringLiteral("Cam-lut-data"));
        store->remove(QStringLiteral("Cam-lut-dimension"));
        if (c.data) store->setValue(QStringLiteral("Cam-lut-data"), *c.data);
        if (c.dimension) store->setValue(QStringLiteral("Cam-lut-dimension"), *c.dimension);
        // Uses one `Settings` object for all the cases, so each lookup has to read the store anew.
        const auto lut = s.storedLUT(QStringLiteral("Cam"));
        EXPECT_EQ(lut.has_value(), c.found) << c.what;
        if (lut) {
            EXPECT_EQ(lut->data, whole);
            EXPECT_EQ(lut->dimension, 2);
        }
    }
}

TEST_F(SettingsTest, StoringAndRemovingALUTAnnouncesThenRebuildsTheMainCameraCube)
{
    RecordingVideoSources sources;
    VideoSourcesService::install(&sources);
    Settings& s = open();
    // A table of dimension 3 has 27 cells of 4 bytes, 108 bytes in all.
    const QByteArray table(3 * 3 * 3 * 4, '\x10');

    std::vector<bool> storedWhenAnnounced;
    // Asks at the time of the announcement whether the table is stored, while `onUpdate` below
    // asks the same at the time of the rebuild. Together they fix the order: announce, change the
    // store, rebuild.
    QObject::connect(&s, &ObservableObject::willChange, [&] { storedWhenAnnounced.push_back(s.storedLUT("Wide").has_value()); });
    std::vector<bool> storedWhenRebuilt;
    sources.onUpdate = [&] { storedWhenRebuilt.push_back(s.storedLUT("Wide").has_value()); };

    s.storeLUT(QStringLiteral("Wide"), table, 3);
    ASSERT_TRUE(s.storedLUT(QStringLiteral("Wide")));
    EXPECT_EQ(s.storedLUT(QStringLiteral("Wide"))->data, table);
    s.removeLUT(QStringLiteral("Wide"));
    // `sources` lives on this test's stack, so the service pointer must be cleared before the test
    // ends.
    VideoSourcesService::install(nullptr);

    // Storing is announced while the table is absent, removing while it is still there.
    EXPECT_EQ(storedWhenAnnounced, (std::vector<bool>{false, true}));
    // The rebuild sees the opposite: the table after storing, none after removing. Rebuilding any
    // earlier would use the outdated table.
    EXPECT_EQ(storedWhenRebuilt, (std::vector<bool>{true, false}));
    EXPECT_FALSE(store->contains(QStringLiteral("Wide-lut-data")));
    EXPECT_FALSE(store->contains(QStringLiteral("Wide-lut-dimension")));
    EXPECT_FALSE(s.storedLUT(QStringLiteral("Wide")));
}

// ---- Watermark ----

namespace {
// Keeps each image it receives, null ones included, so the number of entries is the number of
// calls.
struct RecordingRenderer : SceneRendererService {
    std::vector<QImage> watermarks;
    void setWatermarkImage(const QImage& image) override { watermarks.push_back(image); }
    void captureSceneAsFile(CaptureDone done) override { done(std::nullopt); }
};
} // namespace

TEST_F(SettingsTest, WatermarkFollowsTheSettingAndHidesWithoutItsImage)
{
    RecordingRenderer renderer;
    SceneRendererService::install(&renderer);
    Settings& s = open();

    s.applyWatermark();
    // Changing the setting does not reach the renderer by itself: after two `applyWatermark` calls
    // and this change there are exactly two images.
    s.showVantleWatermark.set(true);
    s.applyWatermark();
    ASSERT_EQ(renderer.watermarks.size(), 2u);
    EXPECT_TRUE(renderer.watermarks[0].isNull());
    ASSERT_FALSE(renderer.watermarks[1].isNull());
    EXPECT_EQ(renderer.watermarks[1].size(), Settings::watermarkImage().size());

    // Unregisters the resources built into the program, so the watermark image cannot be loaded
    // although the setting is still on. An image kept from the call before would show up here as a
    // non-null third entry.
    Q_CLEANUP_RESOURCE(ShellResources);
    s.applyWatermark();
    // Registered again before the checks below, since an `ASSERT` that fails leaves the test at
    // once and later tests need the resources.
    Q_INIT_RESOURCE(ShellResources);
    SceneRendererService::install(nullptr);
    ASSERT_EQ(renderer.watermarks.size(), 3u);
    EXPECT_TRUE(renderer.watermarks[2].isNull());
}

TEST(SettingsSharedTest, SharedSettingsUseTheStandardStore)
{
    // Written through the standard store, so reading 4999 back shows that the shared settings use
    // that store and not one of their own.
    Defaults::standard().setValue(QStringLiteral("obs-port"), 4999);
    Settings& shared = Settings::shared();
    EXPECT_EQ(&shared, &Settings::shared());
    EXPECT_EQ(shared.obsPort.get(), 4999);
    // The standard store belongs to the whole process, so the key must not stay behind for other
    // tests. Its removal shows at once as the default, 4455, without reopening.
    Defaults::standard().remove(QStringLiteral("obs-port"));
    EXPECT_EQ(shared.obsPort.get(), 4455);
}
