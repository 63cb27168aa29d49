#include "app/shell/MediaTrim.h"

#include "app/model/MediaItem.h"
#include "platform/core/UndoManager.h"

#include <QPointer>

namespace vantle {

std::optional<MediaTrim> MediaTrim::read(const MediaItem& item)
{
    if (!item.endTime.get()) return std::nullopt;
    return MediaTrim{item.startTime.get(), *item.endTime.get()};
}

void MediaTrim::write(const std::shared_ptr<MediaItem>& item, const std::optional<MediaTrim>& trim,
                      UndoManager* undoManager)
{
    // The undo puts the stretch from before back; undoing registers the trim again as the redo.
    const std::optional<MediaTrim> before =
        item->endTime.get() ? read(*item) : std::nullopt;
    const MediaTime beforeStart = item->startTime.get();
    if (undoManager) {
        std::weak_ptr<MediaItem> weak = item;
        QPointer<UndoManager> manager = undoManager;
        undoManager->registerUndo([weak, manager, before, beforeStart] {
            const auto target = weak.lock();
            if (!target) return;
            write(target, before, manager.data());
            // A start without an end is a stretch of its own: keep its start.
            if (!before) target->startTime.set(beforeStart);
        });
    }
    item->startTime.set(trim ? trim->start : MediaTime::zero());
    item->endTime.set(trim ? std::optional<MediaTime>(trim->end) : std::nullopt);
}

} // namespace vantle
