// The card editing views that editor views embed before card editing builds them: the
// editor of a card's movie, the position slider of the live movie, the second-camera
// panel, the live preview of a capture source by name and the edit zone of a card row.
// Card editing installs its makers at start-up; until then each place stays empty (a
// maker that is not installed makes nothing, and an installed one makes nothing while
// the services it needs are not installed). Main thread.
#pragma once

#include "app/model/SlideImageType.h"
#include "app/shell/Binding.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace vantle {

class Card;
class CardEditZoneView;
class MediaIngestion;
class MediaItem;
class MovieFramePublisher;
class Slide;
class VideoSourcesState;
class TarquelleDoc;
class UndoManager;

struct CardEditorViewMakers {
    // The movie editor of the slide's media item (no player yet); a replacement file's
    // import goes into `ingestion`.
    std::function<QWidget*(const std::shared_ptr<TarquelleDoc>& doc, const std::shared_ptr<Card>& card,
                           const std::shared_ptr<Slide>& slide, const std::shared_ptr<MediaItem>& item,
                           Binding<std::shared_ptr<MediaIngestion>> ingestion, QWidget* parent)>
        mediaItemEditor;
    // The position slider of the movie playing as a source, over its pause marks.
    std::function<QWidget*(const std::shared_ptr<MovieFramePublisher>& vendor, QWidget* parent)> playbackSlider;
    // The inspector's "Second Camera" panel of a card that names a camera.
    std::function<QWidget*(const std::shared_ptr<TarquelleDoc>& doc, const std::shared_ptr<Card>& card, QWidget* parent)>
        sharedCameraPanel;
    // The deck slide editor's preview of the slide's movie, whose trims go through `undoManager`.
    std::function<QWidget*(const std::shared_ptr<Card>& card, const std::shared_ptr<Slide>& slide,
                           const std::shared_ptr<MediaItem>& item, UndoManager* undoManager, QWidget* parent)>
        cardMediaPreview;
    // The drop zone of one image slot: the card's slide (card and slide set) or the
    // document's branding picture (both none); its edits go through the document's undo
    // manager.
    std::function<QWidget*(const std::shared_ptr<TarquelleDoc>& doc, const std::shared_ptr<Card>& card,
                           const std::shared_ptr<Slide>& slide, const SlideImageType& type, QWidget* parent)>
        imageDropZone;
    // The live picture of the capture source of that name (a card's camera or shared source).
    std::function<QWidget*(const QString& captureName, VideoSourcesState& cameras, QWidget* parent)> capturePreview;

    // The control that turns a generated card's image prompt into a picture; its edits go
    // through `undoManager`.
    std::function<QWidget*(const std::shared_ptr<TarquelleDoc>& doc, const std::shared_ptr<Card>& card,
                           UndoManager* undoManager, QWidget* parent)>
        generatedImageButton;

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
