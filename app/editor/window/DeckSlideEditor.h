// The slide layer of a card's preview box, bottom to top: the slide's background image
// (fitted or filling the box as the slide says), the live picture of the card's camera
// source, the shared content's zoom surface, the preview of the slide's movie, the live
// picture of the card's shared source, and the slide itself drawn by the renderer's slide
// layout on its 1920-wide canvas at the box width / 1920. Over them lie, back to front,
// the camera bubble in the bottom-trailing corner, the camera HUD and the face of a
// running delay calibration. Redraws when the card, its slide or the document's font and
// design change. Main thread.
#pragma once

#include "app/render/CapturedSlideLayout.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QPainter;

namespace vantle {

class CameraHUDOverlay;
class Card;
class DelayCalculatorHarness;
class MediaItem;
class PaintedLayer;
class PictureInPicturePreview;
class ScreenMagnificationGestureHandler;
class Slide;
struct SlideSnapshot;
class TarquelleDoc;
class VideoSourcesState;

class DeckSlideEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr double circleWidthRatio = 7.0 / 48.0;
    static constexpr double designWidth = 1920;

    DeckSlideEditor(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card, std::shared_ptr<Slide> slide,
                    VideoSourcesState& videoSourcesState, QWidget* parent = nullptr);
    ~DeckSlideEditor() override;

    double layoutScale() const { return width() / designWidth; }
    // The bubble while it is shown, else nullptr.
    PictureInPicturePreview* bubble() const;
    // Whether the bubble is shown for this card and slide: not without video content and
    // background image, not while the slide's movie is being trimmed.
    static bool showsBubble(const Card& card, const Slide& slide);
    // The preview of the slide's movie while it has one (and card editing provides it).
    QWidget* moviePreview() const { return moviePreview_; }
    // The live pictures of the card's camera source and shared source while the card names
    // them (and card editing provides them), else nullptr.
    QWidget* cameraSourcePreview() const { return cameraSourcePreview_; }
    QWidget* sharedSourcePreview() const { return sharedSourcePreview_; }
    // The layer the slide is drawn on, above the previews.
    QWidget* slideLayer() const;
    CameraHUDOverlay* hudOverlay() const { return hud_; }
    DelayCalculatorHarness* delayCalculationHarness() const { return harness_; }
    // The frames of the slide's captured elements, in points, from the last drawing.
    const CapturedSlideLayout& capturedFrames() const { return capturedFrames_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeBubble();
    void refreshMoviePreview();
    void refreshSourcePreview(QWidget*& preview, const std::optional<QString>& name);
    void restack();
    void paintSlide(QPainter& painter);

    std::shared_ptr<TarquelleDoc> doc_;
    std::shared_ptr<Card> card_;
    std::shared_ptr<Slide> slide_;
    VideoSourcesState& videoSourcesState_;
    ScreenMagnificationGestureHandler* magnifier_ = nullptr;
    CameraHUDOverlay* hud_ = nullptr;
    DelayCalculatorHarness* harness_ = nullptr;
    PictureInPicturePreview* bubble_ = nullptr;
    QWidget* moviePreview_ = nullptr;   // the preview of the slide's movie, while it has one
    const MediaItem* previewedItem_ = nullptr;
    QWidget* cameraSourcePreview_ = nullptr;
    QWidget* sharedSourcePreview_ = nullptr;
    PaintedLayer* slideLayer_ = nullptr;
    CapturedSlideLayout capturedFrames_;
    // Made again on the first drawing after a change.
    std::shared_ptr<const SlideSnapshot> snapshot_;
    const MediaItem* followedItem_ = nullptr;
    QMetaObject::Connection mediaItemChanges_;
};

} // namespace vantle
