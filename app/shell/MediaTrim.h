// The kept stretch of a card's movie as the player views read and write it: none while the
// media item plays to the movie's own end, else its start and end. Writing a trim back
// registers one undo step that puts the earlier start and end back (and its redo the
// trim again). Main thread.
#pragma once

#include "platform/core/MediaTime.h"

#include <memory>
#include <optional>

namespace vantle {

class MediaItem;
class UndoManager;

struct MediaTrim {
    MediaTime start;
    MediaTime end;

    static std::optional<MediaTrim> read(const MediaItem& item);
    // Stores `trim` (none: from the movie's start to its end) in the item.
    static void write(const std::shared_ptr<MediaItem>& item, const std::optional<MediaTrim>& trim,
                      UndoManager* undoManager);
};

} // namespace vantle
