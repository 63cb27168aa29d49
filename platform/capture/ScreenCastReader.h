// Reads a started screen cast session's stream on the PipeWire remote the portal opened:
// keeps a copy of the newest picture (its crop only, opaque BGRA) and of the pointer the
// desktop sends beside it, for the capture's ticks to take. Any thread.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

#include <memory>
#include <optional>

namespace vantle {

class ScreenCastSession;

class ScreenCastReader {
public:
    struct Picture {
        QImage image;            // Format_RGB32
        QImage pointer;          // premultiplied ARGB; null while none is shown
        QPoint pointerTopLeft;   // in the picture
    };

    explicit ScreenCastReader(std::shared_ptr<ScreenCastSession> session);
    ~ScreenCastReader();
    ScreenCastReader(const ScreenCastReader&) = delete;
    ScreenCastReader& operator=(const ScreenCastReader&) = delete;

    // Connects to the remote and the session's node; the reason when it cannot.
    std::optional<QString> start();
    void stop();

    // The newest picture; nothing before the first one came.
    std::optional<Picture> newest() const;
    // Why the stream ended (the desktop stopped sharing, PipeWire went away); nothing while it runs.
    std::optional<QString> endedWith() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace vantle
