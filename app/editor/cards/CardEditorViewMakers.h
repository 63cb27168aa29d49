// The card editing views that editor views embed before card editing builds them: the
// editor of a card's movie and the edit zone of a card row. Card editing installs its
// makers at start-up; until then the place stays empty (a maker that is not installed
// makes nothing). Main thread.
#pragma once

#include "app/shell/Binding.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace vantle {

class Card;
class CardEditZoneView;
class MediaIngestion;
class MediaItem;
class Slide;
class TarquelleDoc;
class UndoManager;

struct CardEditorViewMakers {
    // The movie editor of the slide's media item (no player yet); a replacement file's
    // import goes into `ingestion`.
    std::function<QWidget*(const std::shared_ptr<TarquelleDoc>& doc, const std::shared_ptr<Card>& card,
                           const std::shared_ptr<Slide>& slide, const std::shared_ptr<MediaItem>& item,
                           Binding<std::shared_ptr<MediaIngestion>> ingestion, QWidget* parent)>
        mediaItemEditor;

    // The edit zone of one card row; its edits go through `undoManager`.
    std::function<CardEditZoneView*(const std::shared_ptr<TarquelleDoc>& doc, UndoManager* undoManager,
                                    QWidget* parent)>
        editZone;

    static CardEditorViewMakers& installed()
    {
        static CardEditorViewMakers makers;
        return makers;
    }
};

} // namespace vantle
