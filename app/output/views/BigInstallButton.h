// Shown where the program preview would show the virtual camera's picture while the
// camera is not among the video devices: says the camera helper is required and offers
// the next step for its recorded status (install it, or check why it does not show
// although it is installed, with a hint to uninstall or reinstall), and the error text of
// the last failed request. It keeps no state; it follows the installer.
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

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return int(width / 1.77777); }

    // What the camera helper looks like from here: where it is, how it runs, whether a
    // loopback video device is there. The "Settings" button shows it.
    QString diagnostics() const;

private:
    void refresh();

    CameraExtensionInstaller& extensionState_;
    QWidget* installBlock_ = nullptr;
    QWidget* approvalBlock_ = nullptr;
    QLabel* diagnostics_ = nullptr;
    QLabel* error_ = nullptr;
};

} // namespace vantle
