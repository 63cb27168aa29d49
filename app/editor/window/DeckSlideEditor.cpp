#include "app/editor/window/DeckSlideEditor.h"

#include "app/editor/cards/CardEditorViewMakers.h"
#include "app/editor/window/PictureInPicturePreview.h"
#include "app/model/Card.h"
#include "app/model/MediaItem.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/model/TarquelleDocConfiguration.h"
#include "app/render/SlideLayoutView.h"
#include "app/render/SlideSnapshot.h"
#include "app/output/views/CameraHUDOverlay.h"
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
    // Over the drawn slide: the surface that zooms and moves shared content right here, and
    // the camera HUD (its "Reset Zoom"); the bubble lies above both.
    magnifier_ = new ScreenMagnificationGestureHandler(this);
    hud_ = new CameraHUDOverlay(false, Defaults::standard(), this);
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
    const bool shows = showsBubble(*card_, *slide_);
    if (shows && !bubble_) {
        bubble_ = new PictureInPicturePreview(circleWidthRatio * width(), card_, videoSourcesState_, doc_->undoManager(), this);
        bubble_->show();
    } else if (!shows && bubble_) {
        delete bubble_;
        bubble_ = nullptr;
    }
    placeBubble();
    snapshot_.reset();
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

void DeckSlideEditor::placeBubble()
{
    if (!bubble_) return;
    bubble_->setDiameter(circleWidthRatio * width());
    const QSize size = bubble_->sizeHint();
    bubble_->setGeometry(width() - size.width() - kBubbleMargin, height() - size.height() - kBubbleMargin, size.width(),
                         size.height());
    bubble_->raise();
}

void DeckSlideEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    magnifier_->setGeometry(rect());
    hud_->setGeometry(rect());
    if (moviePreview_) moviePreview_->setGeometry(rect());
    placeBubble();
}

void DeckSlideEditor::paintEvent(QPaintEvent*)
{
    if (!snapshot_) snapshot_ = SlideSnapshot::make(*slide_, doc_.get());
    const auto& snapshot = snapshot_;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(QPointF(0, 0), QSizeF(size()));

    // The background image keeps its aspect ratio, covering the box or lying wholly in it.
    if (snapshot->backgroundImage && !snapshot->backgroundImage->isNull()) {
        const QImage& image = *snapshot->backgroundImage;
        const auto mode = snapshot->backgroundMode == SlideContentMode::fill ? Qt::KeepAspectRatioByExpanding
                                                                             : Qt::KeepAspectRatio;
        const QSizeF placed = QSizeF(image.size()).scaled(box.size(), mode);
        painter.save();
        painter.setClipRect(box);
        painter.drawImage(QRectF(box.center() - QPointF(placed.width() / 2, placed.height() / 2), placed), image);
        painter.restore();
    }

    const SlideLayoutView layout(snapshot, layoutScale());
    layout.render(painter, 1.0, &capturedFrames_);
}

} // namespace vantle
