// Reading card records from a clipboard or drag, which may come from anywhere: records of
// this format read, records of a newer card format and broken data are refused with a
// message, and media names that try to leave the "Media" folder land under safe names
// that the pasted cards then use.
#include "app/model/Card.h"
#include "app/model/CardCopies.h"
#include "app/model/CardPasteboard.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Json.h"

#include <QMimeData>

#include <gtest/gtest.h>

namespace vantle {
namespace {

std::shared_ptr<TarquelleDoc> makeDocument(const QStringList& texts)
{
    Script::CardList cards;
    for (const QString& text : texts) cards.push_back(std::make_shared<Card>(text));
    return std::make_shared<TarquelleDoc>(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());
}

// Goes through a real document and the same copying code as the application, so a test can spoil
// one spot of otherwise valid records. The result stands on its own; the source document is gone
// when this returns.
Json records(const QStringList& texts)
{
    const auto source = makeDocument(texts);
    return CardCopy::toJson(CardCopy::copies(source->script()->cards(), *source));
}

TEST(CardPasteboardTest, RecordsReadOrAreRefusedWithAMessage)
{
    Json newer = records({"One", "Two"});
    // Only the second record is too new, yet the whole list is refused, so no part of a selection
    // is pasted silently. This is stricter than reading a stored card, where an unknown version
    // such as 7 is still read.
    newer[1]["card"]["version"] = 3;
    Json known = records({"One"});
    known[0]["card"]["version"] = 1;
    struct Case {
        const char* what;
        QByteArray data;
        int cards;   // -1: not read
        bool refused;
    };
    // Being refused and being unreadable are two outcomes: both give no records and a message, but
    // `refused` is set for the newer format alone. An empty list is neither; it reads as zero
    // cards. One bad record, be it a missing card or a number in place of media text, makes the
    // whole read fail.
    const Case cases[] = {
        {"two records", json::dump(records({"One", "Two"})), 2, false},
        {"no records", "[]", 0, false},
        {"an older card version", json::dump(known), 1, false},
        {"a record of a newer card format", json::dump(newer), -1, true},
        {"not JSON", "[{\"originalID\"", -1, false},
        {"not a list", "{\"cards\": []}", -1, false},
        {"a record without its card", "[{\"originalID\": \"8E9B7A6C-0D1E-4F2A-9B3C-4D5E6F708192\", \"media\": {}}]",
         -1, false},
        {"media that is not base64 text", "[{\"originalID\": \"8E9B7A6C-0D1E-4F2A-9B3C-4D5E6F708192\", \"card\": "
                                          "{\"id\": \"8E9B7A6C-0D1E-4F2A-9B3C-4D5E6F708193\", \"text\": \"x\"}, "
                                          "\"media\": {\"a.png\": 5}}]",
         -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = CardPasteboard::read(c.data);
        // Tells that card data was offered, not that it could be read, so it holds for broken data
        // too.
        EXPECT_TRUE(read.hasCardData());
        EXPECT_EQ(read.refused, c.refused);
        if (c.cards < 0) {
            EXPECT_FALSE(read.records);
            EXPECT_FALSE(read.error.isEmpty());
        } else {
            ASSERT_TRUE(read.records);
            EXPECT_EQ(int(read.records->size()), c.cards);
            EXPECT_TRUE(read.error.isEmpty());
        }
    }
    // Plain text lacks the card format altogether, which callers can tell apart from card data
    // that fails to read.
    QMimeData nothing;
    nothing.setText(QStringLiteral("just text"));
    EXPECT_FALSE(CardPasteboard::read(&nothing).hasCardData());
}

TEST(CardPasteboardTest, MediaNamesFromOutsideLandUnderSafeNamesTheCardsUse)
{
    const auto source = makeDocument({"# Picture card"});
    const auto& card = source->script()->cards()[0];
    card->slide.set(std::make_shared<Slide>());
    card->slide.get()->backgroundImageFilename.set(QStringLiteral("photo.png"));
    // The copies take the bytes from the container under the name that the card uses, so the file
    // has to be there before they are made.
    source->container()->setChild(QStringLiteral("photo.png"), FileWrapper::regularFile("bytes"));
    Json hostile = CardCopy::toJson(CardCopy::copies(source->script()->cards(), *source));
    // A record naming a file outside the folder, for its picture and in its media.
    hostile[0]["card"]["slide"]["backgroundImageFilename"] = "../../.bashrc";
    // The bytes are looked up under the old name before the assignment replaces the media object.
    // The new key matches the name set in the slide, so when the file is renamed on arrival the
    // slide's reference has to be renamed with it.
    hostile[0]["media"] = Json::object({{"../../.bashrc", hostile[0]["media"]["photo.png"]}});

    const auto target = makeDocument({"Here"});
    auto* data = new QMimeData;
    data->setData(CardCopies::cardMimeType, json::dump(hostile));
    // The data remains the test's own and has to live until paste returns.
    std::unique_ptr<QMimeData> owned(data);
    QString error;
    ASSERT_TRUE(CardPasteboard::paste(*target, data, {}, &error)) << error.toStdString();
    // Nothing is selected, so the card is appended. "Here" is not empty and stays in front of it.
    const auto& pasted = target->script()->cards().back();
    const auto name = pasted->slide.get()->backgroundImageFilename.get().value_or(QString());
    EXPECT_TRUE(FileWrapper::isSafeName(name)) << name.toStdString();
    EXPECT_FALSE(name.contains(u'/'));
    // Two names that were merely cleaned up separately could differ; the lookup by the slide's own
    // name proves that file and reference still belong together.
    ASSERT_NE(target->container()->child(name), nullptr) << "the card names the file it brought";
    EXPECT_EQ(target->container()->child(name)->contents(), QByteArray("bytes"));
}

TEST(CardPasteboardTest, TheDeepLinkNamesTheCardInUpperCase)
{
    const QUuid id = QUuid::fromString(QStringLiteral("{8e9b7a6c-0d1e-4f2a-9b3c-4d5e6f708192}"));
    // QUuid writes lower-case digits in braces by default, so the link has to drop the braces and
    // raise the case.
    EXPECT_EQ(CardPasteboard::deepLink(id), QStringLiteral("vantle://card/8E9B7A6C-0D1E-4F2A-9B3C-4D5E6F708192"));
}

} // namespace
} // namespace vantle
