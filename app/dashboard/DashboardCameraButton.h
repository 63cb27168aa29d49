// The dashboard's main-camera pad: it names the main camera, is lit while the camera is
// running and seen in the program picture, and a click switches the camera (or, while
// something is shared or the live slide has a background image, the picture in picture
// over it) on or off. Its drop-down lists the cameras to choose the main one from; its
// context menu copies the camera's deep link. Moving the pointer onto or off the pad
// asks for the camera list again. Main thread.
#pragma once

#include <QWidget>

class QMenu;

namespace vantle {

class ControlPad;

class DashboardCameraButton : public QWidget {
    Q_OBJECT
public:
    explicit DashboardCameraButton(QWidget* parent = nullptr);

    // The pad's look, from the shared presentation and video sources as they are now.
    static QString padIcon();
    static double padOpacity();
    static bool isActive() { return padOpacity() == 1.0; }

    // A click: picture in picture while something is shared or the live slide has a
    // background image, else the main camera on or off.
    static void toggleCamera();

    ControlPad* pad() const { return pad_; }
    QMenu* cameraMenu() const { return menu_; }
    QMenu* contextMenu() const { return context_; }
    bool copied() const { return copied_; }

public slots:
    void refresh();

private:
    ControlPad* pad_;
    QMenu* menu_;
    QMenu* context_;
    bool copied_ = false;
};

} // namespace vantle
