// The desktop HUD's button that confirms the browser window to share: "Confirm " and the
// first listed browser window's title, shown only while screen capture waits for that
// confirmation and knows a browser window. Pressing it captures that window and ends the
// wait; when the capture cannot be made, the wait and the button stay, to be pressed again.
// Main thread only.
#pragma once

#include <QToolButton>

namespace vantle {

class ScreenCaptureState;

class DesktopHUDConfirmButton : public QToolButton {
    Q_OBJECT
public:
    explicit DesktopHUDConfirmButton(ScreenCaptureState& screenCaptureState, QWidget* parent = nullptr);

    // Whether the confirmation applies now (the button shows exactly then).
    bool offered() const { return offered_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    ScreenCaptureState& screenCaptureState_;
    bool offered_ = false;
};

} // namespace vantle
