#include "app/editor/window/DeckSlideEditor.h"

#include "app/editor/cards/CardEditorViewMakers.h"
#include "app/editor/window/PaintedLayer.h"
#include "app/editor/window/PictureInPicturePreview.h"
#include "app/model/Card.h"
#include "app/model/MediaItem.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/model/TarquelleDocConfiguration.h"
#include "app/render/SlideLayoutView.h"
#include "app/render/SlideSnapshot.h"
#include "app/output/views/CameraHUDOverlay.h"
#include "app/output/views/DelayCalculatorHarness.h"
#include "app/shell/views/ScreenMagnificationGestureHandler.h"
#include "platform/core/Defaults.h"

#include <QPainter>
#include <QResizeEvent>

namespace vantle {

namespace {
constexpr int kBubbleMargin = 0;   // the bubble's own padding keeps it off the edges
}

DeckSlideEditor::DeckSlideEditor(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card,
                                 std::shared_ptr<Slide> slide, VideoSourcesState& videoSourcesState, QWidget* parent)
    : QWidget(parent), doc_(std::move(doc)), card_(std::move(card)), slide_(std::move(slide)),
      videoSourcesState_(videoSourcesState), capturedFrames_(1.0)
{
    setObjectName(QStringLiteral("deckSlideEditor"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The surface that zooms and moves shared content right here, under the slide, which
    // leaves it the mouse; the bubble, then the camera HUD (its "Reset Zoom") and a running
    // delay calibration's face lie above all.
    magnifier_ = new ScreenMagnificationGestureHandler(this);
    slideLayer_ = new PaintedLayer([this](QPainter& painter) { paintSlide(painter); }, this);
    hud_ = new CameraHUDOverlay(false, Defaults::standard(), this);
    harness_ = new DelayCalculatorHarness(this);
    // Every change that can alter the picture: the card (its text derives the slide), the
    // slide, the document's font and design.
    const auto redraw = [this] { refresh(); };
    connect(card_.get(), &Card::changed, this, redraw);
    connect(slide_.get(), &Slide::changed, this, redraw);
    if (const auto& config = doc_->configuration()) {
        connect(config.get(), &ObservableObject::changed, this, redraw);
        if (const auto& design = config->slideDesign.get()) connect(design.get(), &ObservableObject::changed, this, redraw);
    }
    refresh();
}

DeckSlideEditor::~DeckSlideEditor() = default;

PictureInPicturePreview* DeckSlideEditor::bubble() const { return bubble_; }

QWidget* DeckSlideEditor::slideLayer() const { return slideLayer_; }

bool DeckSlideEditor::showsBubble(const Card& card, const Slide& slide)
{
    if (!card.hasVideoContent() && !slide.backgroundImageFilename.get()) return false;
    if (const auto& item = slide.mediaItem.get(); item && item->trimming.get()) return false;
    return true;
}

void DeckSlideEditor::refresh()
{
    // The slide's movie can change (its trimming hides the bubble), and so can the movie itself.
    if (slide_->mediaItem.get().get() != followedItem_) {
        disconnect(mediaItemChanges_);
        followedItem_ = slide_->mediaItem.get().get();
        if (followedItem_) mediaItemChanges_ = connect(followedItem_, &ObservableObject::changed, this, [this] { refresh(); });
    }
    refreshMoviePreview();
    refreshSourcePreview(cameraSourcePreview_, card_->cameraSourceName.get());
    refreshSourcePreview(sharedSourcePreview_, card_->sharedSourceName.get());
    const bool shows = showsBubble(*card_, *slide_);
    if (shows && !bubble_) {
        bubble_ = new PictureInPicturePreview(circleWidthRatio * width(), card_, videoSourcesState_, doc_->undoManager(), this);
        bubble_->show();
    } else if (!shows && bubble_) {
        delete bubble_;
        bubble_ = nullptr;
    }
    placeBubble();
    restack();
    snapshot_.reset();
    slideLayer_->update();
    update();
}

void DeckSlideEditor::refreshMoviePreview()
{
    const auto& item = slide_->mediaItem.get();
    if (item.get() == previewedItem_) return;
    delete moviePreview_;
    moviePreview_ = nullptr;
    previewedItem_ = item.get();
    const auto& maker = CardEditorViewMakers::installed().cardMediaPreview;
    if (!item || !maker) return;
    moviePreview_ = maker(card_, slide_, item, doc_->undoManager(), this);
    if (!moviePreview_) return;
    moviePreview_->setGeometry(rect());
    moviePreview_->show();
}

void DeckSlideEditor::refreshSourcePreview(QWidget*& preview, const std::optional<QString>& name)
{
    if (!name) {
        delete preview;
        preview = nullptr;
        return;
    }
    if (preview) {
        // A new name restarts the preview's stream; the same name leaves it running.
        preview->setProperty("name", *name);
        return;
    }
    const auto& maker = CardEditorViewMakers::installed().capturePreview;
    if (!maker) return;
    preview = maker(*name, videoSourcesState_, this);
    if (!preview) return;
    // Only a picture: the zoom surface and the movie's controls under it keep the mouse.
    preview->setAttribute(Qt::WA_TransparentForMouseEvents);
    preview->setGeometry(rect());
    preview->show();
}

void DeckSlideEditor::restack()
{
    // Bottom to top over the background image that this widget paints itself.
    for (QWidget* layer : {cameraSourcePreview_, static_cast<QWidget*>(magnifier_), moviePreview_, sharedSourcePreview_,
                           static_cast<QWidget*>(slideLayer_), static_cast<QWidget*>(bubble_),
                           static_cast<QWidget*>(hud_), static_cast<QWidget*>(harness_)})
        if (layer) layer->raise();
}

void DeckSlideEditor::placeBubble()
{
    if (!bubble_) return;
    bubble_->setDiameter(circleWidthRatio * width());
    const QSize size = bubble_->sizeHint();
    bubble_->setGeometry(width() - size.width() - kBubbleMargin, height() - size.height() - kBubbleMargin, size.width(),
                         size.height());
}

void DeckSlideEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (QWidget* layer : {cameraSourcePreview_, static_cast<QWidget*>(magnifier_), moviePreview_, sharedSourcePreview_,
                           static_cast<QWidget*>(slideLayer_), static_cast<QWidget*>(hud_),
                           static_cast<QWidget*>(harness_)})
        if (layer) layer->setGeometry(rect());
    placeBubble();
}

void DeckSlideEditor::paintEvent(QPaintEvent*)
{
    if (!snapshot_) snapshot_ = SlideSnapshot::make(*slide_, doc_.get());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(QPointF(0, 0), QSizeF(size()));

    // The background image keeps its aspect ratio, covering the box or lying wholly in it.
    if (snapshot_->backgroundImage && !snapshot_->backgroundImage->isNull()) {
        const QImage& image = *snapshot_->backgroundImage;
        const auto mode = snapshot_->backgroundMode == SlideContentMode::fill ? Qt::KeepAspectRatioByExpanding
                                                                              : Qt::KeepAspectRatio;
        const QSizeF placed = QSizeF(image.size()).scaled(box.size(), mode);
        painter.setClipRect(box);
        painter.drawImage(QRectF(box.center() - QPointF(placed.width() / 2, placed.height() / 2), placed), image);
    }
}

void DeckSlideEditor::paintSlide(QPainter& painter)
{
    if (!snapshot_) snapshot_ = SlideSnapshot::make(*slide_, doc_.get());
    const SlideLayoutView layout(snapshot_, layoutScale());
    layout.render(painter, 1.0, &capturedFrames_);
}

} // namespace vantle
