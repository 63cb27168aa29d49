/*
 * Converts a media item to and from JSON and gives it its starting state. Reading has two levels
 * of strictness: the file name, the type and the playback time key must be there, while the
 * lenient helpers replace a missing or mistyped flag or number with a fallback. The picture, the
 * video metadata and the original URL are not written, so an item that has been read starts
 * without them.
 */
#include "app/model/MediaItem.h"

#include "platform/core/Json.h"

#include <QHash>

namespace vantle {

namespace {
// A value of another JSON type counts as missing: "loop": 1 gives the fallback, not true.
bool lenientBool(const Json& json, const char* key, bool fallback)
{
    const Json* v = json::find(json, key);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

float lenientFloat(const Json& json, const char* key, float fallback)
{
    const Json* v = json::find(json, key);
    return v && v->is_number() ? json::toFloat(*v) : fallback;
}

std::optional<MediaTime> lenientTime(const Json& json, const char* key)
{
    return json::optional(json, key, [](const Json& v) { return MediaTime::fromJson(v); });
}

// The identifier text is the stored form; an object carrying it under "identifier" is
// read too, so a type written in a structured form still opens.
QString contentTypeFromJson(const Json& json)
{
    if (json.is_string()) return json::toQString(json);
    if (json.is_object()) {
        if (const Json* identifier = json::find(json, "identifier"); identifier && identifier->is_string())
            return json::toQString(*identifier);
    }
    // Reached for any other JSON type, and for an object whose "identifier" is missing or not a
    // string.
    throw CodingError("unreadable media content type");
}
} // namespace

// The end time, microphone muting and trimming are not parameters; they start as none, false and
// false, and fromJson fills in the two stored ones afterwards.
MediaItem::MediaItem(QString filename_, QString type_, std::optional<QImage> uiImage_,
                     std::shared_ptr<VideoMetadata> videoMetadata_, bool loop_, std::optional<QUrl> originalURL_,
                     bool mute_, MediaTime startTime_, FollowAction followAction_, float volume_,
                     float playbackRate_, float opacity_)
    : filename(this, std::move(filename_)),
      type(this, std::move(type_)),
      uiImage(this, std::move(uiImage_)),
      videoMetadata(this, std::move(videoMetadata_)),
      loop(this, loop_),
      mute(this, mute_),
      volume(this, volume_),
      playbackRate(this, playbackRate_),
      opacity(this, opacity_),
      followAction(this, followAction_),
      startTime(this, startTime_),
      endTime(this, std::nullopt),
      shouldMuteMicrophone(this, false),
      trimming(this, false),
      originalURL(std::move(originalURL_))
{
}

Json MediaItem::toJson() const
{
    // Twelve is the number of keys appended below when an end time is set; without one there are
    // eleven. Adjust it when adding a key.
    Json json = json::reservedObject(12);
    json::append(json, "filename", filename.get());
    json::append(json, "type", type.get());
    // Null is written rather than leaving the key out, because fromJson requires the key to exist.
    json::append(json, "currentPlaybackTime", currentPlaybackTime ? currentPlaybackTime->toJson() : Json(nullptr));
    json::append(json, "loop", loop.get());
    json::append(json, "mute", mute.get());
    json::append(json, "volume", json::fromFloat(volume));
    json::append(json, "playbackRate", json::fromFloat(playbackRate));
    json::append(json, "opacity", json::fromFloat(opacity));
    json::append(json, "startTime", startTime->toJson());
    // Here the missing key itself means no end time, which is how fromJson reads it back.
    if (endTime.get()) json::append(json, "endTime", endTime.get()->toJson());
    json::append(json, "followAction", rawValue(followAction));
    json::append(json, "shouldMuteMicrophone", shouldMuteMicrophone.get());
    return json;
}

std::shared_ptr<MediaItem> MediaItem::fromJson(const Json& json)
{
    const QString filename = json::toQString(json::require(json, "filename"));
    const QString type = contentTypeFromJson(json::require(json, "type"));
    const Json& playbackTime = json::require(json, "currentPlaybackTime");
    std::optional<MediaTime> currentPlaybackTime;
    if (!playbackTime.is_null()) currentPlaybackTime = MediaTime::fromJson(playbackTime);

    const bool loop = lenientBool(json, "loop", false);
    const bool mute = lenientBool(json, "mute", false);
    const float volume = lenientFloat(json, "volume", defaultVolume);
    const float opacity = lenientFloat(json, "opacity", defaultOpacity);
    const float playbackRate = lenientFloat(json, "playbackRate", defaultPlaybackRate);
    std::optional<FollowAction> followAction;
    // An unknown name leaves the action empty just as a missing key does, so the loop flag decides
    // in both cases: with "loop": true the item loops, otherwise it pauses.
    if (const Json* v = json::find(json, "followAction"); v && v->is_string())
        followAction = mediaItemFollowActionFromRawValue(json::toQString(*v));
    // Items written before the follow action existed only knew whether they looped.
    if (!followAction) followAction = loop ? FollowAction::loop : FollowAction::pause;
    const MediaTime startTime = lenientTime(json, "startTime").value_or(MediaTime::zero());

    auto item = std::make_shared<MediaItem>(filename, type, std::nullopt, nullptr, loop, std::nullopt, mute,
                                            startTime, *followAction, volume, playbackRate, opacity);
    // These three have no constructor parameter, so they must be set before the item is handed
    // out.
    item->currentPlaybackTime = currentPlaybackTime;
    item->endTime.setSilently(lenientTime(json, "endTime"));
    item->shouldMuteMicrophone.setSilently(lenientBool(json, "shouldMuteMicrophone", false));
    return item;
}

// Hashes the file name alone because equality compares only that; adding another setting would let
// equal items hash differently. Renaming an item that is already a key in a hash container would
// make it unfindable there.
size_t qHash(const MediaItem& item, size_t seed) { return qHash(item.filename.get(), seed); }

} // namespace vantle
