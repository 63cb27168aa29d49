// What applying a slide template can change on a card, captured so that the layout
// picker's undo puts all of it back in one step: the text (and with it the slide lines),
// the slide's presence, layout, background picture and movie, the shared source, the
// second camera, the triggers and the template id. Main thread.
#pragma once

#include "app/model/Card.h"

#include <QString>

#include <memory>
#include <optional>

namespace vantle {

class MediaItem;
class UndoManager;

struct CardLayoutState {
    QString text;
    bool hadSlide = false;
    SlideLayout layout = SlideLayout::lowerThird;
    std::optional<QString> backgroundImageFilename;
    std::shared_ptr<MediaItem> mediaItem;
    std::optional<QString> sharedSourceName;
    std::optional<QString> cameraSourceName;
    std::optional<Card::TriggerList> triggers;
    std::optional<QString> templateId;

    static CardLayoutState of(const Card& card);
    // Puts the card back as captured; the card keeps its slide object when it has one.
    void restore(Card& card) const;

    // Lays the program picture out again when `card` is the one live on it.
    static void updateLiveLayout(const std::shared_ptr<Card>& card);

    // Registers one undo step that restores `before`; undoing it registers the redo that
    // restores `after`, and so on. Nothing without an undo manager.
    static void registerUndo(UndoManager* undoManager, const std::shared_ptr<Card>& card, CardLayoutState before,
                             CardLayoutState after);
};

} // namespace vantle
