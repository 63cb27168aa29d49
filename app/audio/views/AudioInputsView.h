// The audio inputs panel: one pad per audio source now in the mix, in this order: the
// selected main source (or, with none, the microphone picker outside the grid layout),
// the music track with its stop button, every application-audio capture, every
// microphone added through the add button, and the playing movie. Captures and movies
// are found among the audio state's registered routers, which name their sources.
// Rebuilt when an observed state changes, and checked once a second for what changes
// without notice (routers registering, the music ending by itself). Main thread.
#pragma once

#include "app/audio/views/AudioPadLayout.h"
#include "app/audio/views/QueuedRefresh.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

namespace vantle {

class AudioPad;
class AudioRoutable;
class AudioRouter;
class AudioState;
class MusicActor;
class PickMicButton;
class ScreenCaptureState;

class AudioInputsView : public QWidget {
    Q_OBJECT
public:
    AudioInputsView(AudioPadLayout layout, AudioState& audioState, MusicActor& musicActor,
                    ScreenCaptureState& screenCaptureState, QWidget* parent = nullptr);

    AudioPadLayout padLayout() const { return layout_; }
    // The pads shown, in order, and the picker (none unless shown).
    const std::vector<AudioPad*>& pads() const { return pads_; }
    PickMicButton* picker() const { return picker_; }
    // The pad layout's column count (2 until set); the pads are placed again on a change.
    int columns() const { return columns_; }
    void setColumns(int columns);

    // What the panel would show now; rebuilds it when that differs from what it shows.
    void refresh();

private:
    struct Content {
        bool picker = false;
        std::vector<std::shared_ptr<AudioRoutable>> routers;
        std::shared_ptr<AudioRouter> musicRouter;   // the one of `routers` with the stop button
        bool operator==(const Content&) const = default;
    };
    Content content();
    void rebuild(Content content);
    void scheduleRefresh();
    void placePads();

    AudioPadLayout layout_;
    AudioState& audioState_;
    MusicActor& musicActor_;
    ScreenCaptureState& screenCaptureState_;
    Content shown_;
    std::vector<AudioPad*> pads_;
    PickMicButton* picker_ = nullptr;
    QTimer poll_;
    QueuedRefresh queuedRefresh_{this, [this] { refresh(); }};
    int columns_ = 2;
};

} // namespace vantle
