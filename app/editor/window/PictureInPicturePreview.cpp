/*
 * Shows the main camera in a round, clickable bubble bound to one card. The camera's view is a
 * child widget cut to a circle by a mask, while the bubble itself paints a plain disc beneath it
 * and a transparent layer above it paints the hover marks. placeCamera() keeps the three aligned
 * and runs again whenever the size, the card or the feed's view changes. The card holds the on or
 * off state, and a click writes its opposite there.
 */
#include "app/editor/window/PictureInPicturePreview.h"

#include "app/editor/window/MainCameraFeed.h"
#include "app/editor/window/PaintedLayer.h"
#include "app/editor/window/PublishedUndo.h"
#include "app/model/Card.h"
#include "app/sources/views/CaptureVideoPreviewView.h"

#include <QPainter>

namespace vantle {

namespace {
constexpr int kPadding = 8;   // the default padding round the bubble
} // namespace

PictureInPicturePreview::PictureInPicturePreview(double size, std::shared_ptr<Card> card,
                                                 VideoSourcesState& videoSourcesState, UndoManager* undoManager,
                                                 QWidget* parent)
    : QAbstractButton(parent), size_(size), card_(std::move(card)), videoSourcesState_(videoSourcesState),
      undoManager_(undoManager), feed_(new MainCameraFeed(videoSourcesState_, this)),
      hoverMarks_(new PaintedLayer([this](QPainter& painter) { paintHoverMarks(painter); }, this))
{
    setObjectName(QStringLiteral("pictureInPicturePreview"));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Click to toggle picture-in-picture"));
    // The feed can have no view yet or replace it later, so each new view has to be placed, masked
    // and raised over afresh.
    connect(feed_, &MainCameraFeed::viewChanged, this, &PictureInPicturePreview::placeCamera);
    connect(card_.get(), &Card::changed, this, [this] {
        // The camera view's visibility depends on the card's switch, so a repaint alone would not
        // show or hide it.
        placeCamera();
        update();
    });
    connect(this, &QAbstractButton::clicked, this, &PictureInPicturePreview::toggle);
    resize(sizeHint());
    placeCamera();
}

void PictureInPicturePreview::setDiameter(double size)
{
    size_ = size;
    resize(sizeHint());
    // Qt holds back the resize event of a widget that is not on screen, so the camera is placed
    // here without waiting for it.
    placeCamera();
    update();
}

void PictureInPicturePreview::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    placeCamera();
}

void PictureInPicturePreview::placeCamera()
{
    hoverMarks_->setGeometry(rect());
    // A view that has just arrived may lie on top of its siblings; raising the layer keeps the
    // marks above it.
    hoverMarks_->raise();
    auto* view = feed_->view();
    if (!view) return;
    // The camera picture is scaled by 16/9 about the centre, so the circle shows its middle.
    const QRectF circle(kPadding, kPadding, size_, size_);
    // With size_ 90 the side is 160: the circle spans 8 to 98 with its centre at 53, so the view
    // starts at -27 and sticks out of the bubble on all sides.
    const double side = size_ * (16.0 / 9.0);
    const QRect placed = QRectF(circle.center() - QPointF(side / 2, side / 2), QSizeF(side, side)).toAlignedRect();
    view->setGeometry(placed);
    // A mask is in the view's own coordinates, hence the shift: in the example above the circle's
    // corner moves from 8 to 35.
    view->setMask(QRegion(circle.toAlignedRect().translated(-placed.topLeft()), QRegion::Ellipse));
    // Off, the bubble is all but invisible (opacity 0.001): the camera is not drawn at all.
    view->setVisible(opacity() == 1.0);
}

QSize PictureInPicturePreview::sizeHint() const
{
    // Rounded up so that a fractional diameter is not cut off: 90.5 gives 91 + 16 = 107.
    const int side = int(std::ceil(size_)) + 2 * kPadding;
    return {side, side};
}

// The on value must stay exactly 1.0, because placeCamera() compares with it to decide whether the
// camera view shows.
double PictureInPicturePreview::opacity() const { return card_->pictureInPicture.get() ? 1.0 : offOpacity; }

// The undo manager is held by a QPointer, so it reads as null here once the window's manager is
// gone.
void PictureInPicturePreview::toggle()
{
    // The step outlives the bubble, so Undo still works once the preview moved on.
    setPublishedWithUndo(card_, &Card::pictureInPicture, !card_->pictureInPicture.get(), undoManager_.data());
}

void PictureInPicturePreview::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    // Only the layer draws the marks, so the disc and the camera need no repaint.
    hoverMarks_->update();
    QAbstractButton::enterEvent(event);
}

void PictureInPicturePreview::leaveEvent(QEvent* event)
{
    hovering_ = false;
    hoverMarks_->update();
    QAbstractButton::leaveEvent(event);
}

void PictureInPicturePreview::paintEvent(QPaintEvent*)
{
    // Under the camera's own view, and where the main camera is no capture device.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(kPadding, kPadding, size_, size_);
    painter.setOpacity(opacity());
    painter.setPen(Qt::NoPen);
    painter.setBrush(MainCameraFeed::noPictureColor());
    painter.drawEllipse(circle);
}

void PictureInPicturePreview::paintHoverMarks(QPainter& painter)
{
    if (!hovering_) return;
    const QRectF circle(kPadding, kPadding, size_, size_);
    QPen dashed(Qt::white, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Dash lengths count in pen widths; at width 1 this is four pixels drawn and four left out.
    dashed.setDashPattern({4, 4});
    dashed.setMiterLimit(10);
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);

    QFont caption = font();
    caption.setPointSizeF(caption.pointSizeF() * 0.8);
    painter.setFont(caption);
    const QString text = QStringLiteral("Click to toggle picture-in-picture");
    const QRectF room = circle.adjusted(8, 8, -8, -8);
    // The text is measured with the same wrapping flags it is drawn with, then the box grows by 4
    // on each side to leave a margin round the words.
    QRectF textRect = painter.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, text).adjusted(-4, -4, 4, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 60));
    painter.drawRoundedRect(textRect, 5, 5);
    painter.setPen(Qt::white);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, text);
}

} // namespace vantle
