// The audio sync diagnostics: the captured timeline (once there is one) and the buttons
// "Capture Audio Debug Info" and "Reset Audio". Main thread.
#pragma once

#include <QWidget>

class QPushButton;

namespace vantle {

class AudioDebugTimelineView;
class AudioState;

class AudioSyncDebugView : public QWidget {
    Q_OBJECT
public:
    explicit AudioSyncDebugView(AudioState& audioState, QWidget* parent = nullptr);

    AudioDebugTimelineView* timelineView() const { return timelineView_; }
    QPushButton* captureButton() const { return capture_; }
    QPushButton* resetButton() const { return reset_; }

private:
    void refresh();

    AudioState& audioState_;
    AudioDebugTimelineView* timelineView_ = nullptr;
    QPushButton* capture_;
    QPushButton* reset_;
};

} // namespace vantle
