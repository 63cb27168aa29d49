// The panel's add button: its menu adds a microphone (one not added yet) or the sound of
// an application window (one not captured yet) to the mix. Main thread.
#pragma once

#include "app/audio/views/AudioPadLayout.h"

#include <QToolButton>

#include <functional>
#include <memory>

class QGraphicsOpacityEffect;

namespace vantle {

class AudioState;
class AvailableAudioInputDevice;
class ScreenCaptureState;
struct ShareableWindow;

class AddAudioSourceButton : public QToolButton {
    Q_OBJECT
public:
    AddAudioSourceButton(AudioPadLayout layout, AudioState& audioState, ScreenCaptureState& screenCaptureState,
                         QWidget* parent = nullptr);

    bool hoveringAddInput() const { return hovering_; }

    // Fills the menu from the current lists (also done each time it opens).
    void rebuildMenu();

    // Adds the microphone to the panel's microphones with a router of its own.
    void addMicrophone(const std::shared_ptr<AvailableAudioInputDevice>& device);
    // Asks screen capture to capture the window's sound; a failure adds nothing.
    void addWindowAudio(const ShareableWindow& window);

    // Lists the shareable windows again; the pointer entering the button asks for it, so
    // the menu is fresh when it opens. Installed by the composition root (screen capture).
    static void setRefreshShareableContent(std::function<void()> refresh);

    // "App: Title", as the window's capture is named.
    static QString displayName(const ShareableWindow& window);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovering(bool hovering);
    bool windowIsCaptured(const ShareableWindow& window);

    AudioPadLayout layout_;
    AudioState& audioState_;
    ScreenCaptureState& screenCaptureState_;
    QGraphicsOpacityEffect* opacity_ = nullptr;
    bool hovering_ = false;
};

} // namespace vantle
