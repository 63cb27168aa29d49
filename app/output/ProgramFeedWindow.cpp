#include "app/output/ProgramFeedWindow.h"

#include "platform/dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QThread>

namespace vantle {

ProgramFeedWindow::ProgramFeedWindow(QString name, std::shared_ptr<Presentable> stream, std::function<void()> stop)
    : name_(std::move(name)), stream_(std::move(stream)), stop_(std::move(stop))
{
}

ProgramFeedWindow::~ProgramFeedWindow()
{
    if (!stop_) return;
    // The stream goes along with the stop, so the capture outlives it only until it ends.
    auto stop = [stop = std::move(stop_), stream = std::move(stream_)] { stop(); };
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        stop();
    else
        MainQueue::async(std::move(stop));
}

PixelBufferRef ProgramFeedWindow::latestPixelBuffer() const
{
    return stream_ ? stream_->nextPixelBuffer() : nullptr;
}

} // namespace vantle
