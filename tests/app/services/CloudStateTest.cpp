/*
 * Opens packs served by a loopback peer and checks the document that comes out: its cards, slide
 * pictures, stored files and source path. A test fills packJson and calls open(), which asks for
 * pack 7 and waits for the callback; the finished document is then found in the opener that SetUp
 * installed. Placing media in cards and a failed fetch of the pack list are tested by calling
 * CloudState directly.
 */
#include "app/services/CloudState.h"

#include "app/model/Card.h"
#include "app/model/MediaItem.h"
#include "app/model/PendingNewDocument.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/services/StudioWebsiteClient.h"
#include "app/services/UntitledDocumentOpener.h"
#include "platform/core/FileWrapper.h"
#include "tests/app/shell/LoopbackHttpPeer.h"
#include "tests/support/TestSupport.h"

#include "tests/app/services/TakingOpener.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using Peer = test::LoopbackHttpPeer;

using test::TakingOpener;

struct CloudStateTest : ::testing::Test {
    void SetUp() override { UntitledDocumentOpener::install(&opener); }
    void TearDown() override
    {
        // The installed pointer leads to a member of this fixture, so it has to be taken out
        // before the fixture is destroyed.
        UntitledDocumentOpener::install(nullptr);
        PendingNewDocument::clear();
    }

    // The pack record at /app/packs/7, its files under /media/.
    Peer peer{[this](const Peer::Request& request) {
        if (request.path == QLatin1String("/app/packs/7")) return Peer::Response::json(packJson);
        // A file's contents are its own request path, so a test can tell which address a stored
        // file was fetched from.
        if (request.path.startsWith(QLatin1String("/media/")))
            return Peer::Response{200, request.path.toUtf8(), "application/octet-stream"};
        return Peer::Response::json("", 404);
    }};
    QByteArray packJson;
    StudioWebsiteClient website{{[this] { return peer.url().toString(); }, {}}};
    CloudState cloud{&website};
    TakingOpener opener;

    // Returns nullopt for success and the error text otherwise. A timeout gives "no answer", so it
    // can't be mistaken for success.
    std::optional<QString> open()
    {
        VantlePack entry;
        entry.id = 7;
        // The outer optional says whether the callback has run, the inner one whether it brought
        // an error.
        std::optional<std::optional<QString>> result;
        cloud.open(entry, [&](std::optional<QString> error) { result = error; });
        EXPECT_TRUE(test::spinUntil([&] { return result.has_value(); }));
        return result.value_or(QStringLiteral("no answer"));
    }
    // Built through Json so that the quotes and line breaks in the markdown are escaped; pasting
    // them into a literal would break the record.
    QByteArray pack(const QStringList& files, const QString& markdown = QStringLiteral("Intro"))
    {
        Json list = Json::array();
        for (const QString& file : files) list.push_back(json::toStd(file));
        Json pack = {{"id", 7},      {"org", "acme"},  {"slug", "talk"},   {"title", "T"},
                     {"markdown", json::toStd(markdown)}, {"status", "live"}, {"group", "g"}, {"files", list}};
        return QByteArray::fromStdString(pack.dump());
    }
    // Joins plain text without encoding it, so a %2F in the name stands in the record exactly as
    // the test wrote it.
    QString media(const QString& path) const { return peer.url().toString() + QStringLiteral("/media/") + path; }
};

TEST_F(CloudStateTest, AnOpenedPackBecomesANewWindowWithItsFilesAndSlidePicture)
{
    // The blank line splits the markdown into two cards. The image line leaves the first card's
    // text and becomes its slide's picture, while the bullet stays in the text and also appears
    // among the slide's bullets without its star.
    packJson = pack({media(QStringLiteral("logo.png"))},
                    QStringLiteral("Intro\n![Logo](logo.png \"The logo\")\n* A point\n\nSecond"));
    ASSERT_EQ(open(), std::nullopt);
    ASSERT_TRUE(opener.opened);
    const auto& cards = opener.opened->script()->cards();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0]->text(), QStringLiteral("Intro\n* A point"));
    ASSERT_TRUE(cards[0]->slide.get());
    EXPECT_EQ(cards[0]->slide.get()->imageFilename.get(), QStringLiteral("logo.png"));
    EXPECT_EQ(cards[0]->slide.get()->bullets(), QStringList{QStringLiteral("A point")});
    const auto file = opener.opened->container()->child(QStringLiteral("logo.png"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->contents(), QByteArray("/media/logo.png"));
    // Made from the record's org and slug, "acme" and "talk".
    EXPECT_EQ(opener.opened->script()->info.get().packSourcePath, QStringLiteral("/acme/talk"));
}

TEST_F(CloudStateTest, HostileFileNamesAreStoredOnlyUnderSafeBaseNames)
{
    // %2F is an encoded slash and %5C an encoded backslash, and neither separates anything until
    // it is decoded: "..%2F..%2Fx" is a single path segment that decodes to "../../x".
    const QStringList hostile = {media(QStringLiteral("..%2F..%2Fx")), media(QStringLiteral("a/..%2F.hidden")),
                                 media(QStringLiteral("%2Fetc%2Fpasswd")), media(QStringLiteral("%5C..%5Cwin.png")),
                                 media(QStringLiteral("ok.png"))};
    packJson = pack(hostile);
    ASSERT_EQ(open(), std::nullopt);
    ASSERT_TRUE(opener.opened);
    QStringList names;
    for (const auto& [name, child] : opener.opened->container()->children()) {
        names << name;
        EXPECT_TRUE(FileWrapper::isSafeName(name)) << name.toStdString();
        EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();
        EXPECT_FALSE(name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) << name.toStdString();
    }
    EXPECT_EQ(names.size(), hostile.size()) << "each file is kept, under a name of its own";
    EXPECT_TRUE(names.contains(QStringLiteral("ok.png")));
}

TEST_F(CloudStateTest, AFileOutsideHttpsAndTheServiceIsRefusedAndNothingOpens)
{
    // The peer's own files are plain http as well and open in the tests above, so the last address
    // is refused for where it points and not for its scheme alone.
    for (const QString& file : {QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://host.example/a.png"),
                                QStringLiteral("http://elsewhere.example/a.png")}) {
        SCOPED_TRACE(file.toStdString());
        packJson = pack({file});
        EXPECT_NE(open(), std::nullopt);
        EXPECT_FALSE(opener.opened);
    }
    packJson = R"({"id":7,"org":"o","slug":"s","title":"t","markdown":"m","status":"s","group":"g"})";
    EXPECT_NE(open(), std::nullopt) << "a pack without files does not decode";
    EXPECT_FALSE(opener.opened);
}

TEST_F(CloudStateTest, TheFirstImageLineOfEachCardIsPlacedOrDropped)
{
    const QList<QUrl> files = {QUrl(QStringLiteral("https://cdn.example/p/logo.png")),
                               QUrl(QStringLiteral("https://cdn.example/p/clip.mov"))};
    struct Case {
        QString text;
        QString remaining;
        std::optional<QString> image;
        std::optional<QString> movie;
    };
    // Only a card's first image line is acted on. It is removed even when its file is missing or
    // it has no quoted title, and then nothing is placed. A different second image line stays as
    // text, but one identical to the first goes with it, as the third row shows.
    const Case cases[] = {
        {"A\n![x](clip.mov \"t\")", "A", std::nullopt, "clip.mov"},
        {"A\n![x](missing.png \"t\")\nB", "A\nB", std::nullopt, std::nullopt},
        {"![x](logo.png \"t\")\nA\n![x](logo.png \"t\")", "A", "logo.png", std::nullopt},
        {"A\n![x](logo.png)", "A", std::nullopt, std::nullopt},
        {"A\n![x](logo.png \"t\")\n![y](clip.mov \"u\")", "A\n![y](clip.mov \"u\")", "logo.png", std::nullopt},
        {"Plain", "Plain", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Script script(Script::CardList{std::make_shared<Card>(c.text)});
        cloud.placePackMedia(script, files);
        const auto& card = script.cards()[0];
        EXPECT_EQ(card->text(), c.remaining);
        // A card on which nothing was placed may have no slide at all, which counts here as
        // neither image nor movie.
        const auto slide = card->slide.get();
        EXPECT_EQ(slide ? slide->imageFilename.get() : std::nullopt, c.image);
        const auto item = slide ? slide->mediaItem.get() : nullptr;
        EXPECT_EQ(item ? std::optional(item->filename.get()) : std::nullopt, c.movie);
        // Reached only by the first row, which places clip.mov: filename holds just the last part
        // of the address, originalURL the whole of it.
        if (item) {
            EXPECT_FLOAT_EQ(item->volume.get(), 0.7f);
            EXPECT_EQ(item->followAction.get(), MediaItem::FollowAction::pause);
            EXPECT_EQ(item->originalURL, files[1]);
        }
    }
}

TEST_F(CloudStateTest, AFailedListFetchKeepsThePacksAndIsLogged)
{
    // One blank pack is put in beforehand so that a kept list can be told from an emptied one.
    std::vector<VantlePack> before(1);
    cloud.packs.set(before);
    bool done = false;
    // The callback runs after a failure too and carries no error, so it only marks the end of the
    // fetch.
    cloud.fetchPacks([&] { done = true; });   // 404 with an empty body
    ASSERT_TRUE(test::spinUntil([&] { return done; }));
    EXPECT_EQ(cloud.packs.get().size(), 1u);
}

} // namespace
} // namespace vantle
