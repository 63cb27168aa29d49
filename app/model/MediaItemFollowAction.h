// What a media item does when playback reaches its end; `MediaItem::FollowAction`.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace vantle {

enum class MediaItemFollowAction { loop, pause, stop, nextCard };

// Declaration order.
inline constexpr std::array<MediaItemFollowAction, 4> allMediaItemFollowActions{
    MediaItemFollowAction::loop, MediaItemFollowAction::pause, MediaItemFollowAction::stop,
    MediaItemFollowAction::nextCard};

// Also the value's identity and its stored form.
QString rawValue(MediaItemFollowAction action);
// Exactly one of the four raw values, case-sensitive.
std::optional<MediaItemFollowAction> mediaItemFollowActionFromRawValue(const QString& raw);

} // namespace vantle
