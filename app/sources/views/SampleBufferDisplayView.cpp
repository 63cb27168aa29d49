/*
 * Holds the newest picture enqueued and paints it centred on black, while a timer calls the
 * registered request. enqueue() marks the picture as waiting and asks for a repaint; paintEvent()
 * clears the mark, which makes the view ready for another. The timer depends on both the request
 * and visibility, so a change of either goes through updatePace().
 */
#include "app/sources/views/SampleBufferDisplayView.h"

#include "platform/capture/ScreenSample.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/media/PixelBuffer.h"

#include <QPainter>

namespace vantle {

namespace {
// One display refresh at 60 Hz.
constexpr int kRefreshIntervalMs = 16;
}

SampleBufferDisplayView::SampleBufferDisplayView(QWidget* parent) : QWidget(parent)
{
    // paintEvent() fills the whole widget itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    pace_.setInterval(kRefreshIntervalMs);
    connect(&pace_, &QTimer::timeout, this, &SampleBufferDisplayView::requestMediaData);
}

SampleBufferDisplayView::~SampleBufferDisplayView() = default;

void SampleBufferDisplayView::enqueue(std::shared_ptr<const ScreenSample> sample)
{
    MainQueue::precondition("SampleBufferDisplayView.enqueue");
    // These cases must return before the waiting mark is set, since no repaint is requested that
    // would clear it.
    if (!sample || !sample->imageBuffer || sample->imageBuffer == picture_) return;
    picture_ = sample->imageBuffer;
    waitingToDraw_ = true;
    update();
}

void SampleBufferDisplayView::requestMediaDataWhenReady(std::function<void()> request)
{
    MainQueue::precondition("SampleBufferDisplayView.requestMediaDataWhenReady");
    request_ = std::move(request);
    updatePace();
}

void SampleBufferDisplayView::stopRequestingMediaData()
{
    request_ = nullptr;
    updatePace();
}

void SampleBufferDisplayView::requestMediaData()
{
    // The request may replace or drop itself while it runs.
    if (const auto request = request_) request();
}

void SampleBufferDisplayView::updatePace()
{
    if (request_ && isVisible()) pace_.start();
    else pace_.stop();
}

void SampleBufferDisplayView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updatePace();
}

void SampleBufferDisplayView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updatePace();
}

void SampleBufferDisplayView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // Cleared before the early returns, so a picture that gives no image cannot keep the view from
    // taking more.
    waitingToDraw_ = false;
    if (!picture_) return;
    const QImage image = picture_->imageView();
    if (image.isNull()) return;
    // A 1920x1080 picture in a 400x400 view becomes 400x225, drawn at (0, 87).
    const QSize size = image.size().scaled(this->size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), image);
}

} // namespace vantle
