// The small picker in the desktop HUD's top-leading corner that chooses what the HUD
// shows behind the teleprompter text: "Transparent Window" (the text box alone) or
// "Vantle Virtual Camera" (the program feed). It writes the program feed state's mode and
// shows the mode it holds. Faint (opacity 0.2) until the pointer is over it.
#pragma once

#include <QToolButton>

class QAction;
class QGraphicsOpacityEffect;

namespace vantle {

class ProgramFeedState;

class DesktopHUDBackgroundModeSelector : public QToolButton {
    Q_OBJECT
public:
    explicit DesktopHUDBackgroundModeSelector(ProgramFeedState& programFeedState, QWidget* parent = nullptr);

    QAction* transparentWindowEntry() const { return transparent_; }
    QAction* virtualCameraEntry() const { return virtualCamera_; }
    bool hovering() const { return hovering_; }
    qreal shownOpacity() const;

protected:
    bool event(QEvent* event) override;

private:
    void refresh();
    void setHovering(bool hovering);

    ProgramFeedState& programFeedState_;
    QAction* transparent_;
    QAction* virtualCamera_;
    QGraphicsOpacityEffect* opacity_;
    bool hovering_ = false;
};

} // namespace vantle
