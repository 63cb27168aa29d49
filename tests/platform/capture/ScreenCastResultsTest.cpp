/*
 * Feeds hand-built reply maps to ScreenCastResults and checks what is read from them, with no
 * portal or bus involved. Two helpers build the nested shape of a streams reply, a list of pairs
 * of node id and property map, and leave room for wrong types. The rule under test is that a fault
 * in a required part refuses the whole reply with an error, while a fault in an optional property
 * only drops that property.
 */
#include "platform/capture/ScreenCastResults.h"

#include <gtest/gtest.h>

#include <QDBusObjectPath>

using namespace vantle;

namespace {

// The node stays a QVariant so that a test can pass a signed or text id. The map is wrapped
// explicitly to make it the second element of the pair.
QVariantList stream(QVariant node, QVariantMap properties) { return {std::move(node), QVariant(properties)}; }

// A list of the given streams. Built by appending, since a braced list of one list would be
// taken by some compilers as a copy of that list rather than a list holding it.
QVariantList streamList(std::initializer_list<QVariantList> streams)
{
    QVariantList list;
    for (const QVariantList& entry : streams) list.append(QVariant(entry));
    return list;
}

TEST(ScreenCastResultsTest, StreamsAreReadWithTheirOptionalProperties)
{
    const QVariantMap full{{QStringLiteral("source_type"), QVariant::fromValue(1u)},
                           {QStringLiteral("position"), QVariantList{10, 20}},
                           {QStringLiteral("size"), QVariantList{1920, 1080}},
                           {QStringLiteral("id"), QStringLiteral("0")}};
    // fromValue with an unsigned literal keeps the id an unsigned integer, the only kind of node
    // id accepted here; the next test has a plain int refused.
    const QVariantMap results{{QStringLiteral("streams"),
                               streamList({stream(QVariant::fromValue(44u), full), stream(QVariant::fromValue(45u), {})})}};
    QString error;
    const auto streams = ScreenCastResults::streams(results, &error);
    ASSERT_TRUE(streams) << error.toStdString();
    ASSERT_EQ(streams->size(), 2u);
    EXPECT_EQ((*streams)[0], (ScreenCastStream{44, 1u, QPoint(10, 20), QSize(1920, 1080), QStringLiteral("0")}));
    // With an empty property map the optional fields stay unset rather than zero, and the id is an
    // empty string.
    EXPECT_EQ((*streams)[1], (ScreenCastStream{45, std::nullopt, std::nullopt, std::nullopt, QString()}));
}

// Replies of the wrong shape give an error, never a stream made up of defaults.
TEST(ScreenCastResultsTest, MalformedStreamsAreRefused)
{
    const QVariant entries[] = {
        QVariant(),                                                            // absent
        QVariant(QStringLiteral("streams")),                                   // not a list
        QVariantList{},                                                        // empty
        streamList({QVariantList{QVariant::fromValue(1u)}}),                   // no properties
        streamList({stream(QVariant(-1), {})}),                                // signed node id
        streamList({stream(QStringLiteral("7"), {})}),                         // text node id
        streamList({QVariantList{QVariant::fromValue(1u), QVariant(3)}}),      // properties not a map
    };
    for (const QVariant& entry : entries) {
        // An invalid QVariant has a null type name, which must not reach the trace as a string.
        SCOPED_TRACE(entry.typeName() ? entry.typeName() : "absent");
        QVariantMap results;
        // The invalid entry stands for a reply without the key, so nothing is inserted for it.
        if (entry.isValid()) results.insert(QStringLiteral("streams"), entry);
        QString error;
        EXPECT_FALSE(ScreenCastResults::streams(results, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // Properties of the wrong type are left out, the stream stays.
    const QVariantMap odd{{QStringLiteral("size"), QVariantList{1, 2, 3}}, {QStringLiteral("id"), 5}};
    // A size needs exactly two numbers and an id must be text, so the three-element list and the
    // number 5 are both dropped while node 3 is kept. The error argument may be omitted.
    const auto streams = ScreenCastResults::streams({{QStringLiteral("streams"), streamList({stream(QVariant::fromValue(3u), odd)})}});
    ASSERT_TRUE(streams);
    EXPECT_FALSE(streams->front().size);
    EXPECT_TRUE(streams->front().id.isEmpty());
}

TEST(ScreenCastResultsTest, SessionHandleIsTakenAsTextOrObjectPathWhenItIsAPath)
{
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/session/1_20/s1");
    struct Case {
        QVariant handle;
        std::optional<QString> read;
    };
    // The refused texts each break one D-Bus rule for object paths: no leading slash, an empty
    // element between two slashes, a trailing slash, and a character other than letters, digits
    // and underscores. A number or a missing handle reads as nothing too.
    for (const Case& c : {Case{QVariant(path), path}, Case{QVariant::fromValue(QDBusObjectPath(path)), path},
                          Case{QVariant(QStringLiteral("relative/path")), std::nullopt},
                          Case{QVariant(QStringLiteral("/a//b")), std::nullopt}, Case{QVariant(QStringLiteral("/a/")), std::nullopt},
                          Case{QVariant(QStringLiteral("/a-b")), std::nullopt}, Case{QVariant(7), std::nullopt}, Case{QVariant(), std::nullopt}}) {
        SCOPED_TRACE(c.handle.toString().toStdString());
        QVariantMap results;
        if (c.handle.isValid()) results.insert(QStringLiteral("session_handle"), c.handle);
        EXPECT_EQ(ScreenCastResults::sessionHandle(results), c.read);
    }
    EXPECT_EQ(ScreenCastResults::restoreToken({{QStringLiteral("restore_token"), QStringLiteral("abc")}}), QStringLiteral("abc"));
    // A token that is not text counts as no token, just like a missing one; it is not converted to
    // "3".
    EXPECT_FALSE(ScreenCastResults::restoreToken({{QStringLiteral("restore_token"), 3}}));
    EXPECT_FALSE(ScreenCastResults::restoreToken({}));
}

} // namespace
