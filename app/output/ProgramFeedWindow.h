// One window stream that the program feed sends: the capture, its capture name, and how
// to end it. Ending is tied to the last reference: whoever lets go of the feed's stream
// last (the main thread or the render queue) ends its capture, on the main thread, so a
// replaced window never goes on capturing unseen.
#pragma once

#include "app/shell/Presentable.h"
#include "platform/media/PixelBuffer.h"

#include <QString>

#include <functional>
#include <memory>

namespace vantle {

class ProgramFeedWindow {
public:
    ProgramFeedWindow(QString name, std::shared_ptr<Presentable> stream, std::function<void()> stop);
    ~ProgramFeedWindow();
    ProgramFeedWindow(const ProgramFeedWindow&) = delete;
    ProgramFeedWindow& operator=(const ProgramFeedWindow&) = delete;

    // The capture name: for a window "App: Title".
    const QString& name() const { return name_; }
    // The newest captured frame; render queue.
    PixelBufferRef latestPixelBuffer() const;
    const std::shared_ptr<Presentable>& stream() const { return stream_; }

private:
    QString name_;
    std::shared_ptr<Presentable> stream_;
    std::function<void()> stop_;
};

} // namespace vantle
