// Media item and video metadata records: their stored form, its lenient fallbacks, and
// identity by file name.
#include "app/model/MediaItem.h"
#include "app/model/VideoMetadata.h"
#include "platform/core/Json.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using FollowAction = MediaItem::FollowAction;

// A complete item as written by the current writer, to be altered per case.
Json validItem()
{
    // The follow action is "stop" because neither fallback, loop or pause, gives that value, so a
    // test can tell a fallback from the value left in place. There is no end time, which lets
    // tests check that it stays absent.
    return json::parse(std::string(R"({"filename":"clip.mov","type":"public.mpeg-4","currentPlaybackTime":null,)"
                                   R"("loop":false,"mute":false,"volume":0.7,"playbackRate":1,"opacity":1,)"
                                   R"("startTime":{"value":0,"timescale":1,"flags":1,"epoch":0},)"
                                   R"("followAction":"stop","shouldMuteMicrophone":false})"));
}

// Fixes everything but the name, so two items made here with one name start out alike and a test
// decides where they differ.
std::shared_ptr<MediaItem> makeItem(const QString& filename)
{
    return std::make_shared<MediaItem>(filename, QStringLiteral("public.mpeg-4"), std::nullopt, nullptr, false,
                                       std::nullopt, false, MediaTime::zero(), FollowAction::pause,
                                       MediaItem::defaultVolume, MediaItem::defaultPlaybackRate,
                                       MediaItem::defaultOpacity);
}

TEST(MediaItem, ReadsTheOriginalEncodersForm)
{
    const auto item = MediaItem::fromJson(json::parse(test::readFixture("model/media-item-original.json")));
    EXPECT_EQ(item->filename.get(), "Intro Clip.mov");
    EXPECT_EQ(item->type.get(), "com.apple.quicktime-movie");
    EXPECT_FALSE(item->currentPlaybackTime);
    EXPECT_FALSE(item->loop);
    EXPECT_TRUE(item->mute);
    EXPECT_EQ(item->volume.get(), 0.7f);       // widened float text
    EXPECT_EQ(item->playbackRate.get(), 1.0f);
    // Compared without tolerance: the number in the file has to narrow to exactly the 32-bit float
    // that the literal gives.
    EXPECT_EQ(item->opacity.get(), 0.1f);
    EXPECT_EQ(item->followAction.get(), FollowAction::nextCard);
    EXPECT_EQ(item->startTime->value, 300);
    EXPECT_EQ(item->startTime->timescale, 600);
    ASSERT_TRUE(item->endTime.get());
    // 5400 units at 600 per second make 9 seconds.
    EXPECT_EQ(item->endTime.get()->seconds(), 9.0);
    EXPECT_TRUE(item->shouldMuteMicrophone);
    EXPECT_FALSE(item->trimming);

    // Written back in the current key order, with shortest float text.
    EXPECT_EQ(json::dump(item->toJson()).toStdString(),
              R"({"filename":"Intro Clip.mov","type":"com.apple.quicktime-movie","currentPlaybackTime":null,)"
              R"("loop":false,"mute":true,"volume":0.7,"playbackRate":1.0,"opacity":0.1,)"
              R"("startTime":{"value":300,"timescale":600,"flags":1,"epoch":0},)"
              R"("endTime":{"value":5400,"timescale":600,"flags":1,"epoch":0},)"
              R"("followAction":"nextCard","shouldMuteMicrophone":true})");
}

TEST(MediaItem, RequiredMembersFailTheItem)
{
    // Each alteration is applied to a fresh valid item, so the failure has a single cause.
    struct Case {
        const char* what;
        std::function<void(Json&)> alter;
    };
    // The playback time must be present although it may be null, as it is in the valid item. A
    // damaged one fails the whole item, whereas a damaged start or end time only falls back.
    const Case cases[] = {
        {"no filename", [](Json& j) { j.erase("filename"); }},
        {"numeric filename", [](Json& j) { j["filename"] = 3; }},
        {"no type", [](Json& j) { j.erase("type"); }},
        {"numeric type", [](Json& j) { j["type"] = 7; }},
        {"no currentPlaybackTime", [](Json& j) { j.erase("currentPlaybackTime"); }},
        {"currentPlaybackTime without epoch",
         [](Json& j) { j["currentPlaybackTime"] = json::parse(std::string(R"({"value":1,"timescale":1,"flags":1})")); }},
        {"currentPlaybackTime as text", [](Json& j) { j["currentPlaybackTime"] = "0"; }},
    };
    for (const Case& c : cases) {
        Json j = validItem();
        c.alter(j);
        EXPECT_THROW(MediaItem::fromJson(j), CodingError) << c.what;
    }
    // An item that is not an object at all fails with the same error type as one with a bad
    // member.
    EXPECT_THROW(MediaItem::fromJson(Json::array()), CodingError);
}

TEST(MediaItem, OptionalMembersFallBackWithoutFailing)
{
    struct Case {
        const char* what;
        std::function<void(Json&)> alter;
        std::function<void(const MediaItem&)> check;
    };
    // The fallback for the follow action depends on the loop flag: with loop true, a missing
    // action or the unknown "bounce" gives loop; with loop false or missing it gives pause, as for
    // "Stop" or the number 2. Wrong types are not converted, so volume true gives 0.7 and not 1,
    // and mute 1 gives false. The time scale 4294967296 is 2 to the power of 32, too large for the
    // 32-bit field, and drops the end time instead of being cut to 0.
    const Case cases[] = {
        {"loop without follow action gives loop",
         [](Json& j) { j["loop"] = true; j.erase("followAction"); },
         [](const MediaItem& m) { EXPECT_EQ(m.followAction.get(), FollowAction::loop); }},
        {"no loop and no follow action gives pause",
         [](Json& j) { j.erase("loop"); j.erase("followAction"); },
         [](const MediaItem& m) { EXPECT_EQ(m.followAction.get(), FollowAction::pause); }},
        {"unknown follow action falls back like a missing one",
         [](Json& j) { j["loop"] = true; j["followAction"] = "bounce"; },
         [](const MediaItem& m) { EXPECT_EQ(m.followAction.get(), FollowAction::loop); }},
        {"follow action raw values are case-sensitive",
         [](Json& j) { j["followAction"] = "Stop"; },
         [](const MediaItem& m) { EXPECT_EQ(m.followAction.get(), FollowAction::pause); }},
        {"numeric follow action",
         [](Json& j) { j["followAction"] = 2; },
         [](const MediaItem& m) { EXPECT_EQ(m.followAction.get(), FollowAction::pause); }},
        {"text volume",
         [](Json& j) { j["volume"] = "loud"; },
         [](const MediaItem& m) { EXPECT_EQ(m.volume.get(), 0.7f); }},
        {"null playback rate",
         [](Json& j) { j["playbackRate"] = nullptr; },
         [](const MediaItem& m) { EXPECT_EQ(m.playbackRate.get(), 1.0f); }},
        {"missing opacity",
         [](Json& j) { j.erase("opacity"); },
         [](const MediaItem& m) { EXPECT_EQ(m.opacity.get(), 1.0f); }},
        {"boolean volume",
         [](Json& j) { j["volume"] = true; },
         [](const MediaItem& m) { EXPECT_EQ(m.volume.get(), 0.7f); }},
        {"text loop and mute",
         [](Json& j) { j["loop"] = "yes"; j["mute"] = 1; },
         [](const MediaItem& m) { EXPECT_FALSE(m.loop); EXPECT_FALSE(m.mute); }},
        {"start time without epoch gives zero",
         [](Json& j) { j["startTime"] = json::parse(std::string(R"({"value":5,"timescale":1,"flags":1})")); },
         [](const MediaItem& m) {
             // A time that lacks one part is dropped whole, so the 5 from the input must not
             // survive beside default parts.
             EXPECT_EQ(m.startTime->value, 0);
             EXPECT_EQ(m.startTime->timescale, 1);
             EXPECT_EQ(m.startTime->flags, 1u);
         }},
        {"end time without epoch gives none",
         [](Json& j) { j["endTime"] = json::parse(std::string(R"({"value":5,"timescale":1,"flags":1})")); },
         [](const MediaItem& m) { EXPECT_FALSE(m.endTime.get()); }},
        {"time scale beyond 32 bits gives none",
         [](Json& j) { j["endTime"] = json::parse(std::string(R"({"value":5,"timescale":4294967296,"flags":1,"epoch":0})")); },
         [](const MediaItem& m) { EXPECT_FALSE(m.endTime.get()); }},
        {"text microphone mute",
         [](Json& j) { j["shouldMuteMicrophone"] = "true"; },
         [](const MediaItem& m) { EXPECT_FALSE(m.shouldMuteMicrophone); }},
        {"content type in an object form",
         [](Json& j) { j["type"] = json::parse(std::string(R"({"identifier":"public.png"})")); },
         [](const MediaItem& m) { EXPECT_EQ(m.type.get(), "public.png"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json j = validItem();
        c.alter(j);
        std::shared_ptr<MediaItem> item;
        // Asserted because the check below dereferences the item, which stays null when reading
        // throws. A throw therefore ends the whole test, and later rows do not run.
        ASSERT_NO_THROW(item = MediaItem::fromJson(j));
        c.check(*item);
    }
}

TEST(MediaItem, PlaybackTimeIsCarriedThroughAndEndTimeWrittenOnlyWhenSet)
{
    const auto item = MediaItem::fromJson(validItem());
    const Json written = item->toJson();
    // Asserted because the next line looks the key up in a const object, which needs the key to be
    // there.
    ASSERT_TRUE(written.contains("currentPlaybackTime"));
    EXPECT_TRUE(written["currentPlaybackTime"].is_null());
    EXPECT_FALSE(written.contains("endTime"));

    Json withTime = validItem();
    // Flags 3 and epoch 2 differ from the 1 and 0 used elsewhere in these tests, so rebuilding the
    // time from default parts would show up in the comparison.
    withTime["currentPlaybackTime"] = json::parse(std::string(R"({"value":12,"timescale":10,"flags":3,"epoch":2})"));
    EXPECT_EQ(MediaItem::fromJson(withTime)->toJson()["currentPlaybackTime"], withTime["currentPlaybackTime"]);

    item->endTime = MediaTime{20, 1, MediaTime::Valid, 0};
    const Json withEnd = item->toJson();
    // The keys are gathered in the order they are iterated, so the comparison checks their order
    // as well as their presence: a set end time goes between startTime and followAction.
    std::vector<std::string> keys;
    for (const auto& [key, value] : withEnd.items()) keys.push_back(key);
    const std::vector<std::string> expected{"filename", "type", "currentPlaybackTime", "loop", "mute", "volume",
                                            "playbackRate", "opacity", "startTime", "endTime", "followAction",
                                            "shouldMuteMicrophone"};
    EXPECT_EQ(keys, expected);
}

TEST(MediaItem, IdentityIsTheFileNameAndInMemoryFieldsAreNotStored)
{
    const auto a = makeItem("clip.mov");
    const auto b = makeItem("clip.mov");
    // Stored and in-memory members are both changed, to show that neither kind takes part in
    // equality or in the hash. Equal items must hash alike, or a hashed container could hold the
    // same file twice.
    b->loop = true;
    b->volume = 0.2f;
    b->trimming = true;
    b->uiImage = QImage(2, 2, QImage::Format_ARGB32);
    b->videoMetadata = std::make_shared<VideoMetadata>(QList<MediaTime>{MediaTime{1, 1, MediaTime::Valid, 0}});
    b->originalURL = QUrl("file:///tmp/clip.mov");
    EXPECT_TRUE(*a == *b);
    EXPECT_EQ(qHash(*a), qHash(*b));
    // The name is compared with case, so "Clip.mov" is another item than "clip.mov".
    EXPECT_FALSE(*a == *makeItem("Clip.mov"));

    // Reading back what b wrote separates the two kinds of member: loop and volume return, while
    // the picture, metadata, trimming flag and original URL come back unset.
    const auto read = MediaItem::fromJson(b->toJson());
    EXPECT_FALSE(read->uiImage.get());
    EXPECT_FALSE(read->videoMetadata.get());
    EXPECT_FALSE(read->trimming);
    EXPECT_FALSE(read->originalURL);
    EXPECT_TRUE(read->loop);
    EXPECT_EQ(read->volume.get(), 0.2f);
}

TEST(MediaItem, PublishedSettingAnnouncesTheNewValueBeforeStoringIt)
{
    const auto item = makeItem("clip.mov");
    QObject context;
    std::vector<std::pair<float, float>> seen;   // announced, stored at announcement
    // The handler reads the member while it is being told of the change and still finds the old
    // 0.7 there. Code that reacts to a change must therefore use the value passed in, not read the
    // member again.
    item->volume.sink(&context, [&](float v) { seen.emplace_back(v, item->volume.get()); });
    int willChange = 0;
    QObject::connect(item.get(), &ObservableObject::willChange, &context, [&] { ++willChange; });
    item->volume = 0.25f;
    // Asserted because the lines below index the first entry.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, 0.25f);
    EXPECT_EQ(seen[0].second, 0.7f);
    // The object as a whole announces the change too, once for the one setting.
    EXPECT_EQ(willChange, 1);
    EXPECT_EQ(item->volume.get(), 0.25f);
}

TEST(MediaItemFollowAction, RawValuesInDeclarationOrder)
{
    const char* raws[] = {"loop", "pause", "stop", "nextCard"};
    // The table of actions and the list of texts are matched by position, so index 2 must be stop
    // in both. Reordering the actions breaks this test even when each text is still right.
    for (size_t i = 0; i < std::size(raws); ++i) {
        EXPECT_EQ(rawValue(allMediaItemFollowActions[i]), QString::fromLatin1(raws[i]));
        EXPECT_EQ(mediaItemFollowActionFromRawValue(QString::fromLatin1(raws[i])), allMediaItemFollowActions[i]);
    }
    // Only the exact spelling is known; another separator or a capital letter gives no action,
    // which is what sends a stored item to its fallback.
    EXPECT_FALSE(mediaItemFollowActionFromRawValue("next-card"));
    EXPECT_FALSE(mediaItemFollowActionFromRawValue("Loop"));
}

// Makes a mark that carries just the valid flag and epoch 0, so that marks differ only in value
// and scale.
MediaTime mark(int64_t value, int32_t timescale) { return MediaTime{value, timescale, MediaTime::Valid, 0}; }

TEST(VideoMetadata, MarksCompareAsSecondsInOrder)
{
    struct Case {
        QList<MediaTime> a, b;
        bool equal;
    };
    // Marks are equal when their seconds are: 1/2 and 2/4 are both 0.5, 3/2 and 6/4 both 1.5. The
    // same marks in another order differ, and so does a list that merely begins like the other.
    const Case cases[] = {
        {{mark(1, 2), mark(3, 2)}, {mark(2, 4), mark(6, 4)}, true},
        {{mark(1, 1), mark(2, 1)}, {mark(2, 1), mark(1, 1)}, false},
        {{mark(1, 1)}, {mark(1, 1), mark(1, 1)}, false},
        {{}, {}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(VideoMetadata(c.a) == VideoMetadata(c.b), c.equal);
}

TEST(VideoMetadata, StoredFormNeedsEveryMark)
{
    EXPECT_THROW(VideoMetadata::fromJson(Json::object()), CodingError);
    EXPECT_THROW(VideoMetadata::fromJson(json::parse(std::string(R"({"pauses":{}})"))), CodingError);
    // The second mark lacks its flags and epoch, and that one mark fails the whole record; it is
    // not skipped.
    EXPECT_THROW(VideoMetadata::fromJson(json::parse(std::string(
                     R"({"pauses":[{"value":1,"timescale":1,"flags":1,"epoch":0},{"value":1,"timescale":1}]})"))),
                 CodingError);
    // An empty list is valid, unlike a missing one.
    EXPECT_TRUE(VideoMetadata::fromJson(json::parse(std::string(R"({"pauses":[]})")))->pauses->isEmpty());

    // 90 at 30 is 3 seconds, chosen because it could be reduced; the written form must keep it as
    // it is.
    const VideoMetadata metadata({mark(1, 2), mark(90, 30)});
    EXPECT_EQ(json::dump(metadata.toJson()).toStdString(),
              R"({"pauses":[{"value":1,"timescale":2,"flags":1,"epoch":0},{"value":90,"timescale":30,"flags":1,"epoch":0}]})");
    const auto read = VideoMetadata::fromJson(metadata.toJson());
    EXPECT_TRUE(*read == metadata);
    // The equality above would also accept 3 at 1, as it compares seconds, so the scale is checked
    // separately.
    EXPECT_EQ(read->pauses->at(1).timescale, 30);
}

} // namespace
} // namespace vantle
