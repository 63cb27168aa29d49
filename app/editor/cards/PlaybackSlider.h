// The position slider of the movie playing as a video source, over the movie's pause
// marks. Dragging pauses the movie and moves it exactly to the dragged position; when the
// drag ends the movie plays on if it was playing when the drag began. Main thread.
#pragma once

#include <QWidget>

#include <memory>
#include <optional>

class QSlider;

namespace vantle {

class MediaItem;
class MovieFramePublisher;
class VideoPauseTicks;

class PlaybackSlider : public QWidget {
    Q_OBJECT
public:
    static constexpr int steps = 10000;   // slider units across the movie
    static constexpr qreal tickHeight = 30;

    PlaybackSlider(std::shared_ptr<MediaItem> mediaItem, std::shared_ptr<MovieFramePublisher> vendor,
                   QWidget* parent = nullptr);

    QSlider* slider() const { return slider_; }
    // Null while the media item has no pause marks.
    VideoPauseTicks* ticks() const { return ticks_; }
    // During a drag: whether the movie was paused when it began.
    std::optional<bool> wasPaused() const { return wasPaused_; }

private:
    void write(int value);
    void editingEnded();
    void showPosition();
    void rebuildTicks();

    std::shared_ptr<MediaItem> mediaItem_;
    std::shared_ptr<MovieFramePublisher> vendor_;
    QSlider* slider_;
    VideoPauseTicks* ticks_ = nullptr;
    std::optional<bool> wasPaused_;
    bool showing_ = false;
};

} // namespace vantle
