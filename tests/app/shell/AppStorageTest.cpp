/*
 * Checks typed settings kept as JSON values in a Defaults store, and the published variant that
 * also tells an owner object and its subscribers about writes. Reads go back to the store, so a
 * value put there by other means is seen but not announced. A stored value that does not fit the
 * type reads as the setting's default. The tests work on a store of their own in a temporary
 * directory.
 */
#include "app/shell/AppStorage.h"
#include "app/shell/PublishedAppStorage.h"
#include "app/shell/StringListRawValue.h"
#include "platform/core/Defaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace vantle;

namespace {

class AppStorageTest : public ::testing::Test {
protected:
    void SetUp() override { store = std::make_unique<Defaults>(dir.filePath(QStringLiteral("defaults.json"))); }
    // Declared before the store, so the store is destroyed first, while its directory still
    // exists.
    QTemporaryDir dir;
    std::unique_ptr<Defaults> store;
};

} // namespace

TEST_F(AppStorageTest, IntegerSettingTakesOnlyValuesThatAreWholeAndInRange)
{
    AppStorage<int> port(*store, QStringLiteral("port"), 4455);
    struct Case {
        Json stored;
        int expected;
    };
    // The default 4455 marks a refused value. 48.0 is whole and reads as 48, while 1e12 and 2^40
    // are whole but too large for an int. A bool, a text or a list is not converted, even when it
    // holds 8000.
    const Case cases[] = {
        {Json(8000), 8000},           {Json(48.0), 48},          {Json(-1), -1},
        {Json(4455.5), 4455},         {Json(1e12), 4455},        {Json(std::uint64_t(1) << 63), 4455},
        {Json(qint64(1) << 40), 4455}, {Json(true), 4455},        {Json("8000"), 4455},
        {Json::array({8000}), 4455},
    };
    for (const auto& c : cases) {
        // Written to the store directly, since the typed setting could not produce most of these
        // values.
        store->setValue(QStringLiteral("port"), c.stored);
        EXPECT_EQ(port.get(), c.expected) << c.stored.dump();
    }
}

TEST_F(AppStorageTest, ListRawValueIsTheJsonTextOfTheList)
{
    const QStringList lists[] = {{}, {QStringLiteral("App:127.0.0.1:8000")}, {QStringLiteral("quote \" and \\"), QStringLiteral("ünï ✓"), QString()}};
    for (const auto& list : lists) {
        const QString raw = rawValue(list);
        // The element count is compared through a separate JSON parse, so an encoder and decoder
        // that share a mistake would not pass together.
        EXPECT_EQ(json::parse(raw.toStdString()).size(), size_t(list.size()));
        EXPECT_EQ(stringListFromRawValue(raw), list) << raw.toStdString();
    }
    EXPECT_EQ(rawValue({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral(R"(["a","b"])"));
    for (const char* bad : {"", "[", "\"a\"", "[\"a\",1]", "{\"a\":\"b\"}", "[null]"})
        EXPECT_FALSE(stringListFromRawValue(QString::fromUtf8(bad))) << bad;
}

TEST_F(AppStorageTest, PublisherStartsWithTheValueStoredWhenFirstAskedFor)
{
    ObservableObject owner;
    PublishedAppStorage<double> length(&owner, *store, QStringLiteral("length"), 600.0);
    length.set(30.0);   // nobody subscribed: sent to no one

    std::vector<double> first;
    std::vector<double> second;
    auto context = std::make_unique<QObject>();
    length.sink(context.get(), [&](const double& v) { first.push_back(v); });
    length.set(45.0);
    // Without a context object nothing ends this subscription early, so it still receives 60 after
    // the first one has gone.
    length.sink(nullptr, [&](const double& v) { second.push_back(v); });
    context.reset();   // the first subscriber ends with its context
    length.set(60.0);

    // Subscribing delivers the stored 30 and not the default 600, then the write delivers 45. The
    // 60 comes after the context was destroyed.
    EXPECT_EQ(first, (std::vector<double>{30.0, 45.0}));
    EXPECT_EQ(second, (std::vector<double>{45.0, 60.0}));
}

TEST_F(AppStorageTest, PublishedWriteAnnouncesThenSendsThenStoresThenReportsChanged)
{
    ObservableObject owner;
    PublishedAppStorage<bool> flag(&owner, *store, QStringLiteral("flag"), false);
    std::vector<QString> events;
    // Looks into the store at the moment of the event, so the recorded text shows whether the
    // write had landed by then.
    const auto stored = [&] { return store->contains(QStringLiteral("flag")) ? QStringLiteral("stored") : QStringLiteral("absent"); };
    QObject::connect(&owner, &ObservableObject::willChange, [&] { events.push_back("willChange/" + stored()); });
    QObject::connect(&owner, &ObservableObject::changed, [&] { events.push_back("changed/" + stored()); });
    flag.sink(nullptr, [&](const bool& v) { events.push_back(QStringLiteral("sink %1/").arg(v) + stored()); });
    events.clear();   // the current value handed over on subscribing

    flag.set(true);
    // A subscriber has to use the value handed to it, because the store has no entry for the key
    // until just before the last signal.
    const std::vector<QString> expected{"willChange/absent", "sink 1/absent", "changed/stored"};
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(flag.get());
}

TEST_F(AppStorageTest, AnEqualWriteIsStillAnnouncedAndSentAndModifyWritesThrough)
{
    ObservableObject owner;
    PublishedAppStorage<QString> name(&owner, *store, QStringLiteral("program-feed-source-name"), QString());
    int announced = 0;
    QObject::connect(&owner, &ObservableObject::willChange, [&] { ++announced; });
    QStringList sent;
    name.sink(nullptr, [&](const QString& v) { sent << v; });

    name.set(QString());
    name.modify([](QString& value) { value += QStringLiteral("Cam"); });

    EXPECT_EQ(announced, 2);
    // The first entry comes from subscribing, the second from the equal write, the third from
    // modify.
    EXPECT_EQ(sent, (QStringList{QString(), QString(), QStringLiteral("Cam")}));
    EXPECT_EQ(name.get(), QStringLiteral("Cam"));
}

TEST_F(AppStorageTest, AWriteAroundTheSettingIsReadButNeitherAnnouncedNorSent)
{
    ObservableObject owner;
    PublishedAppStorage<double> opacity(&owner, *store, QStringLiteral("teleprompter-opacity"), 0.9);
    // A second setting on the same key, without owner or subscribers, serves as the way around the
    // published one.
    AppStorage<double> sameKey(*store, QStringLiteral("teleprompter-opacity"), 0.9);
    int announced = 0;
    QObject::connect(&owner, &ObservableObject::willChange, [&] { ++announced; });
    std::vector<double> sent;
    opacity.sink(nullptr, [&](const double& v) { sent.push_back(v); });

    sameKey.set(0.5);

    EXPECT_EQ(opacity.get(), 0.5);
    EXPECT_EQ(announced, 0);
    // The 0.9 was handed over on subscribing; the write of 0.5 adds nothing.
    EXPECT_EQ(sent, std::vector<double>{0.9});
}

TEST_F(AppStorageTest, ArraysOfAnyCodableElementAreKeptAsOneJsonText)
{
    AppStorage<std::vector<int>> ports(*store, QStringLiteral("ports"), {8000});
    ports.set({});
    // The expected value is a JSON string that holds the text of a list, not a JSON array. An
    // empty list is stored as such and does not fall back to the default of 8000.
    EXPECT_EQ(store->value(QStringLiteral("ports")), Json("[]"));
    EXPECT_TRUE(ports.get().empty());
    ports.set({1, 2, 3});
    EXPECT_EQ(store->value(QStringLiteral("ports")), Json("[1,2,3]"));
    EXPECT_EQ(ports.get(), (std::vector<int>{1, 2, 3}));

    // Stored text that is no array of the element type reads as the default and stays.
    // Numbers outside the element type's range are none of its values, whole or not.
    for (const char* bad : {"not json", "{\"a\":1}", "[\"one\"]", "[1.5]", "[647120494231.0, -4]", "[2147483648]",
                            "[-2147483649]", "[18446744073709551615]"}) {
        // For a 32-bit int, 2147483648 is one above the largest value and -2147483649 one below
        // the smallest.
        store->setValue(QStringLiteral("ports"), Json(bad));
        EXPECT_EQ(ports.get(), std::vector<int>{8000}) << bad;
        EXPECT_EQ(store->value(QStringLiteral("ports")), Json(bad));
    }

    // What cannot be encoded is stored as an empty array.
    EXPECT_EQ(arrayRawValue(std::vector<std::string>{"ok", "\xff"}), QStringLiteral("[]"));
    // The byte \xff above is not valid UTF-8, and that one element costs the whole array, "ok"
    // included. Here the element can be encoded and is kept.
    EXPECT_EQ(arrayRawValue(std::vector<QString>{QStringLiteral("a")}), QStringLiteral(R"(["a"])"));
}

TEST_F(AppStorageTest, ASettingWithoutOwnerStopsTheProcessWhenUsed)
{
    // This style starts the test program anew for the dying statement instead of only forking,
    // which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The last argument is a pattern that has to match the error output, so a crash for another
    // reason does not pass.
    EXPECT_DEATH(
        {
            PublishedAppStorage<bool> orphan(nullptr, *store, QStringLiteral("orphan"), false);
            orphan.set(true);
        },
        "without an owning object");
}
