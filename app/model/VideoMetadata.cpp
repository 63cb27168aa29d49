/*
 * Holds a video's pause marks, compares two lists of them and converts them to and from an object
 * with a single "pauses" array.
 */
#include "app/model/VideoMetadata.h"

#include "platform/core/Json.h"

namespace vantle {

VideoMetadata::VideoMetadata(QList<MediaTime> initialPauses) : pauses(this, std::move(initialPauses)) {}

bool VideoMetadata::operator==(const VideoMetadata& other) const
{
    const QList<MediaTime>& mine = pauses.get();
    const QList<MediaTime>& theirs = other.pauses.get();
    // Past this check both lists have the same length, so one index serves both. Marks of 300/600
    // and 1/2 match at 0.5 seconds, but the list 1, 2 does not match 2, 1.
    if (mine.size() != theirs.size()) return false;
    for (qsizetype i = 0; i < mine.size(); ++i)
        if (mine[i].seconds() != theirs[i].seconds()) return false;
    return true;
}

Json VideoMetadata::toJson() const
{
    Json marks = Json::array();
    for (const MediaTime& mark : pauses.get()) marks.push_back(mark.toJson());
    Json json = Json::object();
    json["pauses"] = std::move(marks);
    return json;
}

std::shared_ptr<VideoMetadata> VideoMetadata::fromJson(const Json& json)
{
    const Json& marks = json::require(json, "pauses");
    if (!marks.is_array()) throw CodingError("\"pauses\" is not an array");
    QList<MediaTime> pauses;
    for (const Json& mark : marks) pauses.append(MediaTime::fromJson(mark));
    return std::make_shared<VideoMetadata>(std::move(pauses));
}

} // namespace vantle
