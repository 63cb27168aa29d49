/*
 * Polls the program picture feed on a timer while shown and paints the newest image into a centred
 * box. Showing the widget reports it as a watcher and starts the timer; hiding it undoes both.
 * refresh() asks for a repaint only when the picture has changed, so an idle feed costs just the
 * polling.
 */
#include "app/editor/window/ProgramPictureView.h"

#include "app/shell/ProgramPictureFeed.h"

#include <QPainter>
#include <QTimer>

namespace vantle {

ProgramPictureView::ProgramPictureView(QWidget* parent) : QWidget(parent), timer_(new QTimer(this))
{
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &ProgramPictureView::refresh);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// When a visible view is destroyed, its hideEvent() may never run, so the feed is told here; after
// a normal hide this call does nothing.
ProgramPictureView::~ProgramPictureView() { setWatching(false); }

QRectF ProgramPictureView::pictureRect() const
{
    double w = width();
    // Fits to the width first, then to the height if that is too tall: 320 by 100 would need a
    // height of 180, so it becomes about 177.8 by 100 with some 71 free on each side.
    double h = w / aspectRatio;
    if (h > height()) {
        h = height();
        w = h * aspectRatio;
    }
    return {(width() - w) / 2.0, (height() - h) / 2.0, w, h};
}

void ProgramPictureView::refresh()
{
    const auto& feed = ProgramPictureFeed::current();
    if (!feed.newest) return;
    ProgramPictureFeed::Picture newest = feed.newest();
    // The serial alone is not enough: serial_ starts at 0, so a first picture numbered 0, or one
    // that goes away under the same serial, is noticed only by the null test.
    if (newest.serial == serial_ && newest.image.isNull() == picture_.isNull()) return;
    serial_ = newest.serial;
    picture_ = std::move(newest.image);
    update();
}

void ProgramPictureView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF box = pictureRect();
    painter.fillRect(box, Qt::black);
    if (picture_.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(box, picture_, QRectF(picture_.rect()));
}

void ProgramPictureView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setWatching(true);
    // Takes a picture at once instead of showing an old one until the first tick, 33 ms later.
    refresh();
    timer_->start(1000 / 30);
}

void ProgramPictureView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    timer_->stop();
    setWatching(false);
}

void ProgramPictureView::setWatching(bool watching)
{
    // Only real changes are passed on, so the feed gets its starts and stops in strict turn even
    // if Qt repeats a show event.
    if (watching == watching_) return;
    watching_ = watching;
    if (const auto& watch = ProgramPictureFeed::current().watch) watch(watching);
}

} // namespace vantle
