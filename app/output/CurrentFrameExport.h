// Takes the program picture composed last to the clipboard (as TIFF, and PNG for the
// many Linux applications that only read that) or into a PNG file on the Desktop named
// "Vantle Frame - yyyy-MM-dd HH-mm-ss.png". Before the first frame both do nothing.
// Main thread.
#pragma once

#include "platform/media/PixelBuffer.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace vantle {

class CurrentFrameExport {
public:
    using Frame = std::function<PixelBufferRef()>;
    using Now = std::function<QDateTime()>;

    // `frame` empty: the newest frame of the shared frame tap; `desktop` empty: the
    // user's Desktop folder.
    explicit CurrentFrameExport(Frame frame = {}, QString desktop = {}, Now now = {});

    // The newest frame as an image of its own pixel size (a copy: the frame may be
    // reused later), or none.
    std::optional<QImage> currentFrameImage() const;

    // false when there was no frame.
    bool copyCurrentFrame() const;
    // The written file; none when there was no frame or the write failed (the failure is
    // logged and nothing half-written stays behind).
    std::optional<QString> saveCurrentFrame() const;

    QString fileNameFor(const QDateTime& time) const;

private:
    Frame frame_;
    QString desktop_;
    Now now_;
};

} // namespace vantle
