// The movie or picture a card's slide plays, with the settings it is played with. The
// file itself lives in the document's "Media" folder under `filename`; the item refers
// to it by that name alone, which is also the item's identity.
#pragma once

#include "app/model/MediaItemFollowAction.h"
#include "app/model/VideoMetadata.h"
#include "platform/core/JsonFwd.h"
#include "platform/core/MediaTime.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QImage>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace vantle {

class MediaItem : public ObservableObject {
    Q_OBJECT
public:
    using FollowAction = MediaItemFollowAction;

    // Settings of code that has none in particular.
    static constexpr float defaultVolume = 0.7f;
    static constexpr float defaultPlaybackRate = 1.0f;
    static constexpr float defaultOpacity = 1.0f;

    // `type` is a content-type identifier such as "public.mpeg-4" or "public.png"; it is
    // stored as that text.
    MediaItem(QString filename, QString type, std::optional<QImage> uiImage,
              std::shared_ptr<VideoMetadata> videoMetadata, bool loop, std::optional<QUrl> originalURL,
              bool mute, MediaTime startTime, FollowAction followAction, float volume, float playbackRate,
              float opacity);

    Published<QString> filename;
    Published<QString> type;
    Published<std::optional<QImage>> uiImage;               // in memory only
    Published<std::shared_ptr<VideoMetadata>> videoMetadata; // in memory only
    Published<bool> loop;
    Published<bool> mute;
    Published<float> volume;          // 1 is full volume; not bounded here
    Published<float> playbackRate;
    Published<float> opacity;         // 1 is opaque
    Published<FollowAction> followAction;
    Published<MediaTime> startTime;
    Published<std::optional<MediaTime>> endTime;   // none: the media's own end
    Published<bool> shouldMuteMicrophone;
    Published<bool> trimming;         // the media editor's trim controls are open; not stored

    // Where the item's file was taken from; not stored.
    std::optional<QUrl> originalURL;
    // Read from the document and written back untouched; nothing here changes it.
    std::optional<MediaTime> currentPlaybackTime;

    // Items are the same item when they name the same file, whatever their settings.
    bool operator==(const MediaItem& other) const { return filename.get() == other.filename.get(); }

    Json toJson() const;
    // Throws CodingError when "filename", "type" or "currentPlaybackTime" cannot be read;
    // every other setting falls back to its default.
    static std::shared_ptr<MediaItem> fromJson(const Json& json);
};

size_t qHash(const MediaItem& item, size_t seed = 0);

} // namespace vantle
