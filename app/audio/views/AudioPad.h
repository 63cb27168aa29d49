// The pad of one audio source: its name, its fader, and switches for mute and headphone
// monitoring, all working on the source's router; an optional accessory (the music
// pad's stop button) sits beside them. Follows the router's changes. Main thread.
#pragma once

#include "app/audio/views/AudioPadLayout.h"

#include <QFrame>

#include <functional>
#include <memory>

class QLabel;
class QSlider;
class QToolButton;

namespace vantle {

class AudioRouter;

class AudioPad : public QFrame {
    Q_OBJECT
public:
    AudioPad(std::shared_ptr<AudioRouter> router, AudioPadLayout layout, QWidget* accessory = nullptr,
             QWidget* parent = nullptr);

    const std::shared_ptr<AudioRouter>& router() const { return router_; }
    AudioPadLayout padLayout() const { return layout_; }
    QWidget* accessory() const { return accessory_; }

    // The meter and the detail panel come from the audio controls above this library;
    // the composition root installs them, and pads made afterwards show them.
    struct RouterViews {
        std::function<QWidget*(const std::shared_ptr<AudioRouter>& router, QWidget* parent)> meter;
        std::function<void(const std::shared_ptr<AudioRouter>& router, QWidget* anchor)> openDetails;
    };
    static void setRouterViews(RouterViews views);

    QWidget* meter() const { return meter_; }
    QToolButton* detailsButton() const { return details_; }
    QToolButton* muteButton() const { return mute_; }
    QToolButton* monitorButton() const { return monitor_; }
    // Output volume in percent (0 to 100 % of unity gain).
    QSlider* fader() const { return fader_; }

private:
    void refresh();

    std::shared_ptr<AudioRouter> router_;
    AudioPadLayout layout_;
    QWidget* accessory_;
    QLabel* name_;
    QSlider* fader_;
    QToolButton* mute_;
    QToolButton* monitor_;
    QWidget* meter_ = nullptr;
    QToolButton* details_ = nullptr;
};

} // namespace vantle
