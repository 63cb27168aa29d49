/*
 * Draws a movie's pause list as marks along its slider. A change in either source only schedules a
 * repaint, and each paint works the marks out afresh through markRects, so no positions are
 * cached.
 */
#include "app/editor/cards/VideoPauseTicks.h"

#include "app/model/VideoMetadata.h"
#include "app/sources/MovieFramePublisher.h"

#include <QPainter>

namespace vantle {

VideoPauseTicks::VideoPauseTicks(std::shared_ptr<VideoMetadata> videoMetadata, std::shared_ptr<MovieFramePublisher> vendor,
                                 qreal tickHeight, QWidget* parent)
    : QWidget(parent), metadata_(std::move(videoMetadata)), vendor_(std::move(vendor)), tickHeight_(tickHeight)
{
    // Mouse events pass through, so the marks do not take a click or drag meant for the slider.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(metadata_.get(), &ObservableObject::changed, this, qOverload<>(&QWidget::update));
    connect(vendor_.get(), &ObservableObject::changed, this, qOverload<>(&QWidget::update));
}

QList<QRectF> VideoPauseTicks::markRects() const
{
    const auto& duration = vendor_->duration.get();
    // The fallback of 1 also avoids dividing by zero. At width 200 and 10 seconds, a pause at 2.5
    // gives x = 50 and a mark from 49.5 to 50.5.
    const double length = duration && duration->seconds() > 0 ? duration->seconds() : 1.0;
    QList<QRectF> marks;
    for (const MediaTime& pause : metadata_->pauses.get()) {
        const double x = width() * pause.seconds() / length;
        marks << QRectF(x - 0.5, 0, 1, tickHeight_);
    }
    return marks;
}

void VideoPauseTicks::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(markOpacity);
    // Centred vertically in the slider, as the marks sit behind its groove.
    painter.translate(0, (height() - tickHeight_) / 2);
    for (const QRectF& mark : markRects()) painter.fillRect(mark, Qt::white);
}

} // namespace vantle
