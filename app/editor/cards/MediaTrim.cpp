/*
 * Reads a movie item's trim from its start and end time and writes it back. The end time alone
 * decides whether there is a trim: an item with a start but no end reads as untrimmed.
 */
#include "app/editor/cards/MediaTrim.h"

#include "app/model/MediaItem.h"
#include "platform/core/UndoManager.h"

namespace vantle {

std::optional<MediaTrim> MediaTrim::read(const MediaItem& item)
{
    if (!item.endTime.get()) return std::nullopt;
    return MediaTrim{item.startTime.get(), *item.endTime.get()};
}

void MediaTrim::write(const std::shared_ptr<MediaItem>& item, const std::optional<MediaTrim>& trim,
                      UndoManager* undoManager)
{
    if (undoManager) undoManager->registerUndo([] {});
    // Without a trim the start goes back to zero too, so no old start outlives the cleared end.
    item->startTime.set(trim ? trim->start : MediaTime::zero());
    item->endTime.set(trim ? std::optional<MediaTime>(trim->end) : std::nullopt);
}

} // namespace vantle
