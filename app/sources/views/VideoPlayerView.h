// A movie player with inline controls (play/pause and a position slider) and a trimming
// bar: it paints the player's picture fitted into its box at its opacity, plays between
// the reverse and forward playback end times, and while `trimming` is raised shows the
// trimming bar in place of the controls, its handles on the stretch `trimResult` holds
// (else on the playback end times). Confirming writes the chosen stretch into
// `trimResult` (and plays only that stretch from then on); confirming or cancelling
// lowers `trimming`. Whoever raises `trimming` calls refresh(). Main thread; the
// player's decoding runs on its own worker.
#pragma once

#include "app/shell/MediaTrim.h"
#include "app/shell/Binding.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class QSlider;
class QToolButton;

namespace vantle {

class MediaItem;
class MoviePlayer;
class TrimmingBar;

class VideoPlayerView : public QWidget {
    Q_OBJECT
public:
    using TrimResult = MediaTrim;

    // The player may be shared with whoever else seeks it (the view repaints on seeked()).
    VideoPlayerView(std::shared_ptr<MoviePlayer> player, Binding<bool> trimming,
                    Binding<std::optional<TrimResult>> trimResult, QWidget* parent = nullptr);
    ~VideoPlayerView() override;

    MoviePlayer& player() const { return *player_; }

    // Where playback starts and where it halts (none: the movie's end), in seconds.
    void setReversePlaybackEndTime(double seconds);
    void setForwardPlaybackEndTime(std::optional<double> seconds);
    // Both at once from a card's movie: its start time, and its end time when it has one.
    void setPlaybackEndTimes(const MediaItem& item);
    double reversePlaybackEndTime() const { return reverseEnd_; }
    std::optional<double> forwardPlaybackEndTime() const { return forwardEnd_; }
    // Seeks and repaints once the picture at `seconds` is ready.
    void seek(double seconds);

    // Without controls the view shows only the picture (no play button, no slider).
    void setControlsHidden(bool hidden);
    bool controlsHidden() const { return controlsHidden_; }

    void setOpacity(qreal opacity);
    qreal opacity() const { return opacity_; }

    void play();
    void pause();
    bool isPlaying() const;
    // Media seconds now.
    double currentTime() const;
    // The picture shown now.
    QImage currentFrame() const;

    // Reads `trimming` again: opens or closes the trimming bar.
    void refresh();
    bool isTrimming() const;
    TrimmingBar* trimmingBar() const { return bar_; }
    QToolButton* playButton() const { return play_; }
    QSlider* positionSlider() const { return position_; }

    QSize sizeHint() const override;

signals:
    // A seek finished: the picture at the new position is ready.
    void seeked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tick();
    void showPlayState(bool playing);
    void endTrimming(std::optional<TrimResult> result);
    double duration() const;

    int controlsHeight() const;

    std::shared_ptr<MoviePlayer> player_;
    Binding<bool> trimming_;
    Binding<std::optional<TrimResult>> trimResult_;
    double reverseEnd_ = 0;
    std::optional<double> forwardEnd_;
    qreal opacity_ = 1.0;
    QWidget* controls_;
    QToolButton* play_;
    QSlider* position_;
    TrimmingBar* bar_ = nullptr;
    QTimer frames_;
    bool scrubbing_ = false;
    bool controlsHidden_ = false;
};

} // namespace vantle
