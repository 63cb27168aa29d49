#include "app/editor/window/PictureInPicturePreview.h"

#include "app/editor/window/MainCameraFeed.h"
#include "app/editor/window/PublishedUndo.h"
#include "app/model/Card.h"

#include <QPainter>
#include <QPainterPath>

namespace vantle {

namespace {
constexpr int kPadding = 8;   // the default padding round the bubble
} // namespace

PictureInPicturePreview::PictureInPicturePreview(double size, std::shared_ptr<Card> card,
                                                 VideoSourcesState& videoSourcesState, UndoManager* undoManager,
                                                 QWidget* parent)
    : QAbstractButton(parent), size_(size), card_(std::move(card)), videoSourcesState_(videoSourcesState),
      undoManager_(undoManager)
{
    setObjectName(QStringLiteral("pictureInPicturePreview"));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Click to toggle picture-in-picture"));
    auto* feed = new MainCameraFeed(videoSourcesState_, this);
    connect(feed, &MainCameraFeed::frameArrived, this, qOverload<>(&QWidget::update));
    connect(card_.get(), &Card::changed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::clicked, this, &PictureInPicturePreview::toggle);
    resize(sizeHint());
}

void PictureInPicturePreview::setDiameter(double size)
{
    size_ = size;
    resize(sizeHint());
    update();
}

QSize PictureInPicturePreview::sizeHint() const
{
    const int side = int(std::ceil(size_)) + 2 * kPadding;
    return {side, side};
}

double PictureInPicturePreview::opacity() const { return card_->pictureInPicture.get() ? 1.0 : offOpacity; }

void PictureInPicturePreview::toggle()
{
    // The step outlives the bubble, so Undo still works once the preview moved on.
    setPublishedWithUndo(card_, &Card::pictureInPicture, !card_->pictureInPicture.get(), undoManager_.data());
}

void PictureInPicturePreview::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PictureInPicturePreview::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PictureInPicturePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(kPadding, kPadding, size_, size_);
    QPainterPath clip;
    clip.addEllipse(circle);

    painter.save();
    painter.setOpacity(opacity());
    painter.setClipPath(clip);
    painter.fillRect(circle, MainCameraFeed::noPictureColor());
    // The camera picture is scaled by 16/9 about the centre, so the circle shows its middle.
    const QSizeF scaled = circle.size() * (16.0 / 9.0);
    auto* feed = findChild<MainCameraFeed*>();
    if (feed) feed->draw(painter, QRectF(circle.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled));
    painter.restore();

    if (!hovering_) return;
    QPen dashed(Qt::white, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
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
    QRectF textRect = painter.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, text).adjusted(-4, -4, 4, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 60));
    painter.drawRoundedRect(textRect, 5, 5);
    painter.setPen(Qt::white);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, text);
}

} // namespace vantle
