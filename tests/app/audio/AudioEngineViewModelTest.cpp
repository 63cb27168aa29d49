// The engine graph model: connection lines read from their buses, flag, far node and
// format (or refused when they do not match the engine's form), nodes replaced by a later
// block, and the layout that places each root's tree in columns and rows.
#include "app/audio/AudioEngineViewModel.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using Connection = AudioEngineViewModel::Connection;

const QString outputLine = QStringLiteral("(bus0, en1) -> (bus2) 0x6000, {x}, [ 2 ch,  48000 Hz, float]");

TEST(AudioEngineViewModel, ConnectionLinesReadTheirFieldsOrAreRefused)
{
    struct Case {
        const char* line;
        std::optional<Connection> expected;
    };
    const QString id = QStringLiteral("0x1");
    const QString far = QStringLiteral("0x6000");
    const Case cases[] = {
        {"(bus0, en1) -> (bus2) 0x6000, {x}, [ 2 ch,  48000 Hz, float]", Connection{2, 48000, true, id, far, 0, 2}},
        {"(bus0, en1) <- (bus2) 0x6000, {x}, [ 2 ch,  48000 Hz, float]", Connection{2, 48000, true, far, id, 2, 0}},
        // No digit after "en", no second bus digit, no channel digit: false and zeros.
        {"(bus3, en) -> (bus) 0x6000, {x}, [  ch,  44100 Hz, float]", Connection{0, 44100, false, id, far, 3, 0}},
        {"(bus0, en0) -> (bus1) 0x6000, {x}, [ 1 ch,  16000 Hz, float]", Connection{1, 16000, false, id, far, 0, 1}},
        // Both arrows: oriented as an output.
        {"(bus0, en1) <- -> (bus1) 0x6000, {x}, [ 2 ch,  48000 Hz, float]", Connection{2, 48000, true, id, far, 0, 1}},
        {"(bus0, en1) -> (bus12) 0x6000, {x}, [ 2 ch,  48000 Hz, float]", std::nullopt},
        {"(bus0, en1) -> (bus2) 0x6000, {x}, [ 10 ch,  48000 Hz, float]", std::nullopt},
        {"(bus0, en1) -> (bus2) 0x6000AB, {x}, [ 2 ch,  48000 Hz, float]", std::nullopt},
        {"(bus0, en1) -> (bus2) 0x6000, {x}, [ 2 ch, 48000 Hz, float]", std::nullopt},   // one space
        {"->", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        testing::internal::CaptureStdout();
        const auto connection = AudioEngineViewModel::parseConnection(QString::fromLatin1(c.line), id);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(connection, c.expected);
        if (!c.expected) EXPECT_EQ(printed, std::string("Couldn't match regex ") + c.line + "\n");
        else EXPECT_EQ(printed, "");
    }
}

TEST(AudioEngineViewModel, BlocksMakeNodesWithTheirConnections)
{
    AudioEngineViewModel model;
    model.parse(QStringLiteral("  node 0x1 {a b c}\n\t") + outputLine + QStringLiteral("  \n") +
                QString(outputLine).replace(QStringLiteral("->"), QStringLiteral("<-")) +
                QStringLiteral("\nsome other line\n\n"
                               "node 0x2 {'auou' 'ahal' 'appl'}\n\n"
                               "node 0x3 {auou, ahal, appl}\n"
                               "(bus0, en1) -> (bus0) 0x1, {a}, [ 2 ch,  48000 Hz, float]\n"
                               "\n"
                               "(bus0, en1) -> (bus0) 0x1, {a}, [ 2 ch,  48000 Hz, float]"));
    ASSERT_EQ(model.nodes.size(), 3u);
    const auto& first = *model.nodes.at(QStringLiteral("0x1"));
    EXPECT_EQ(first.id, QStringLiteral("0x1"));
    EXPECT_EQ(first.type, QStringLiteral("a"));
    EXPECT_EQ(first.name.get(), QStringLiteral("b"));
    ASSERT_EQ(first.outputs.size(), 1u);
    ASSERT_EQ(first.inputs.size(), 1u);
    EXPECT_EQ(first.outputs[0], (Connection{2, 48000, true, QStringLiteral("0x1"), QStringLiteral("0x6000"), 0, 2}));
    EXPECT_EQ(first.inputs[0], (Connection{2, 48000, true, QStringLiteral("0x6000"), QStringLiteral("0x1"), 2, 0}));
    EXPECT_EQ(first.position, QPointF(0, 0));
    // Quote marks stay part of the name, so the name is shown as it is.
    EXPECT_EQ(model.nodes.at(QStringLiteral("0x2"))->name.get(), QStringLiteral("'ahal'"));
    EXPECT_EQ(model.nodes.at(QStringLiteral("0x2"))->displayName(), QStringLiteral("'ahal'"));
    EXPECT_EQ(model.nodes.at(QStringLiteral("0x3"))->displayName(), QStringLiteral("Output"));
    // The last block's line belongs to no node: it is only listed.
    ASSERT_EQ(model.connections.size(), 4u);
    EXPECT_EQ(model.connections[3].sourceID, QString());

    // A later block replaces a node of the same identifier; a second parse lists every
    // connection again.
    model.parse(QStringLiteral("node 0x1 {m dely n}\n\nnode 0x3 {auou ahal appl}"));
    EXPECT_TRUE(model.nodes.at(QStringLiteral("0x1"))->outputs.empty());
    EXPECT_EQ(model.nodes.at(QStringLiteral("0x1"))->displayName(), QStringLiteral("Delay"));
    model.parse(QStringLiteral("node 0x3 {auou ahal appl}\n(bus0, en1) -> (bus0) 0x1, {a}, [ 2 ch,  48000 Hz, float]"));
    EXPECT_EQ(model.connections.size(), 5u);
}

TEST(AudioEngineViewModel, KnownNamesAreShownByTheirMeaning)
{
    const std::pair<const char*, const char*> rows[] = {{"dely", "Delay"},     {"mcmx", "Mixer"},  {"vmcc", "Virtual Mic"},
                                                        {"sspl", "Player"},    {"ahal", "Output"}, {"samp", "Heartbeat"},
                                                        {"mspl", "Splitter"},  {"Dely", "Dely"},   {"", ""}};
    for (const auto& [name, shown] : rows) {
        AudioEngineViewModel::AudioNode node(QStringLiteral("0x1"), QStringLiteral("t"), QString::fromLatin1(name), {}, {}, {});
        EXPECT_EQ(node.displayName(), QString::fromLatin1(shown)) << name;
    }
}

TEST(AudioEngineViewModel, LayoutPlacesEachRootsTreeInColumnsAndRows)
{
    auto link = [](const char*, const char* to) {
        return QStringLiteral("(bus0, en1) -> (bus0) %1, {x}, [ 2 ch,  48000 Hz, float]").arg(QString::fromLatin1(to));
    };
    auto input = [](const char* from) {
        return QStringLiteral("(bus0, en1) <- (bus0) %1, {x}, [ 2 ch,  48000 Hz, float]").arg(QString::fromLatin1(from));
    };
    AudioEngineViewModel model;
    model.parse(QStringLiteral("node 0xa {t a n}\n") + link("0xa", "0xb") + u'\n' + link("0xa", "0xe") + u'\n' +
                link("0xa", "0xd") + QStringLiteral("\n\nnode 0xb {t b n}\n") + input("0xa") + u'\n' + link("0xb", "0xc") +
                QStringLiteral("\n\nnode 0xc {t c n}\n") + input("0xb") + QStringLiteral("\n\nnode 0xd {t d n}\n") +
                input("0xa") + u'\n' + link("0xd", "0xb") + QStringLiteral("\n\nnode 0xf {t f n}\n") +
                QStringLiteral("\n\nnode 0xu {t u n}\n") + input("0xf") + QStringLiteral("\n\nnode 0xz {t z n}\n") +
                input("0x99"));
    model.layout();
    auto at = [&](const char* id) { return model.nodes.at(QString::fromLatin1(id))->position; };
    EXPECT_EQ(at("0xa"), QPointF(60, 40));
    EXPECT_EQ(at("0xb"), QPointF(160, 40));
    EXPECT_EQ(at("0xc"), QPointF(260, 40));
    // 0xe is not a node: skipped without a row of its own.
    EXPECT_EQ(at("0xd"), QPointF(160, 100));
    // The second root starts 60 below the first, whatever the size of the first tree.
    EXPECT_EQ(at("0xf"), QPointF(60, 100));
    // Reached by no root (its input names no listed output): left where it was.
    EXPECT_EQ(at("0xu"), QPointF(0, 0));
    EXPECT_EQ(at("0xz"), QPointF(0, 0));
}

TEST(AudioEngineViewModel, ALongChainIsPlacedWithoutRecursion)
{
    QString description;
    constexpr int length = 20000;
    for (int i = 0; i < length; ++i) {
        description += QStringLiteral("node 0x%1 {t n x}\n").arg(i, 0, 16);
        if (i > 0) description += QStringLiteral("(bus0, en1) <- (bus0) 0x%1, {x}, [ 2 ch,  48000 Hz, float]\n").arg(i - 1, 0, 16);
        description += QStringLiteral("(bus0, en1) -> (bus0) 0x%1, {x}, [ 2 ch,  48000 Hz, float]\n\n").arg(i + 1, 0, 16);
    }
    AudioEngineViewModel model;
    model.parse(description);
    model.layout();
    EXPECT_EQ(model.nodes.at(QStringLiteral("0x%1").arg(length - 1, 0, 16))->position,
              QPointF(60 + 100.0 * (length - 1), 40));
}

} // namespace
} // namespace vantle
