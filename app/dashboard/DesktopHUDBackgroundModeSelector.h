// The small picker in the desktop HUD's top-leading corner that chooses what the HUD
// shows behind the teleprompter text: "Transparent Window" (the text box alone) or
// "Vantle Virtual Camera" (the program feed), then one entry per capturable window, which
// feeds that window instead. It writes the program feed state's mode and shows the mode it
// holds; a window's entry is checked while that window is the feed's active source. Faint
// (opacity 0.2) until the pointer is over it.
#pragma once

#include <QToolButton>

#include <vector>

class QAction;
class QGraphicsOpacityEffect;

namespace vantle {

class ProgramFeedState;
class ScreenCaptureState;

class DesktopHUDBackgroundModeSelector : public QToolButton {
    Q_OBJECT
public:
    explicit DesktopHUDBackgroundModeSelector(ProgramFeedState& programFeedState, QWidget* parent = nullptr);
    DesktopHUDBackgroundModeSelector(ProgramFeedState& programFeedState, ScreenCaptureState& screenCaptureState,
                                     QWidget* parent = nullptr);

    QAction* transparentWindowEntry() const { return transparent_; }
    QAction* virtualCameraEntry() const { return virtualCamera_; }
    // One per capturable window, in the window list's order; none before the first listing.
    const std::vector<QAction*>& windowEntries() const { return windowEntries_; }
    bool hovering() const { return hovering_; }
    qreal shownOpacity() const;

protected:
    bool event(QEvent* event) override;

private:
    void refresh();
    void rebuildWindowEntries();
    void setHovering(bool hovering);

    ProgramFeedState& programFeedState_;
    ScreenCaptureState& screenCaptureState_;
    std::vector<QAction*> windowEntries_;
    QAction* transparent_;
    QAction* virtualCamera_;
    QGraphicsOpacityEffect* opacity_;
    bool hovering_ = false;
};

} // namespace vantle
