// The pause marks of a video: the movie player stops when it reaches one. Not part of
// the media item's stored form; whoever builds an item may attach one.
#pragma once

#include "platform/core/JsonFwd.h"
#include "platform/core/MediaTime.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QList>

#include <memory>

namespace vantle {

class VideoMetadata : public ObservableObject {
    Q_OBJECT
public:
    explicit VideoMetadata(QList<MediaTime> pauses = {});

    // Times within the video, in list order.
    Published<QList<MediaTime>> pauses;

    // The marks compared as seconds, pair by pair: the timescale they are written in
    // does not matter, their order does.
    bool operator==(const VideoMetadata& other) const;

    Json toJson() const;
    // Throws CodingError unless "pauses" holds an array of valid time values.
    static std::shared_ptr<VideoMetadata> fromJson(const Json& json);
};

} // namespace vantle
