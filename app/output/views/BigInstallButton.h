// Laid over the program preview's picture, along its bottom edge, while the virtual camera
// is not among the video devices: a compact band that says the camera helper is required
// and offers the next step for its recorded status (install it, or check why it does not
// show although it is installed, with a hint to uninstall or reinstall), and the error text
// of the last failed request. The picture stays visible above it. It keeps no state; it
// follows the installer.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace vantle {

class CameraExtensionInstaller;

class BigInstallButton : public QWidget {
    Q_OBJECT
public:
    explicit BigInstallButton(CameraExtensionInstaller& extensionState, QWidget* parent = nullptr);

    // What the camera helper looks like from here: where it is, how it runs, whether a
    // loopback video device is there. The "Settings" button shows it.
    QString diagnostics() const;

protected:
    // A dark translucent band, so its text reads over any picture.
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    CameraExtensionInstaller& extensionState_;
    QWidget* installBlock_ = nullptr;
    QWidget* approvalBlock_ = nullptr;
    QLabel* diagnostics_ = nullptr;
    QLabel* error_ = nullptr;
};

} // namespace vantle
