// The music pad's stop button: pressing it fades the track out over 2 s and stops it; its
// ring shows how far the track has played, refreshed once a second while it is shown.
// Main thread.
#pragma once

#include <QTimer>
#include <QToolButton>

#include <memory>

namespace vantle {

class AudioRouter;
class MusicActor;
class StopProgressLabel;

class MusicAccessoryView : public QToolButton {
    Q_OBJECT
public:
    // The fade of the stop button.
    static constexpr double stopFadeTime = 2.0;

    MusicAccessoryView(std::shared_ptr<AudioRouter> router, MusicActor& actor, double progress = 0.0,
                       QWidget* parent = nullptr);

    const std::shared_ptr<AudioRouter>& router() const { return router_; }
    double progress() const;
    // Reads how far the current music has played; a player of no known length leaves
    // the ring where it was. The timer calls it every second.
    void refreshProgress();

private:
    std::shared_ptr<AudioRouter> router_;
    MusicActor& actor_;
    StopProgressLabel* label_;
    QTimer timer_;
};

} // namespace vantle
