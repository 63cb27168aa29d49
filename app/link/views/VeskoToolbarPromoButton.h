// The webcam-app toolbar button shown while no device is connected: "Vesko", whose
// popover says the program is looking for devices (or, while discovery is unavailable,
// why no device can find it), introduces the app and offers its App Store link and the
// maker's page about it ("/vesko+vantle" on the web host).
#pragma once

#include "app/link/views/DownloadOnTheAppStoreButton.h"
#include "platform/net/ServiceDiscoveryStatus.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vantle {

class ToolbarButton;
class ToolbarPopover;

class VeskoToolbarPromoButton : public QWidget {
    Q_OBJECT
public:
    explicit VeskoToolbarPromoButton(DownloadOnTheAppStoreButton::OpenURL openURL = {}, QWidget* parent = nullptr,
                                     ServiceDiscoveryStatus& discovery = ServiceDiscoveryStatus::shared());

    static QUrl learnMoreURL();

    ToolbarButton* button() const { return button_; }
    ToolbarPopover* popover() const { return popover_; }
    QPushButton* learnMore() const { return learnMore_; }
    QString scanningText() const;
    bool showsBusyIndicator() const;

private:
    void refreshScanning();

    ServiceDiscoveryStatus& discovery_;
    QProgressBar* busy_ = nullptr;
    QLabel* scanning_ = nullptr;
    ToolbarButton* button_ = nullptr;
    ToolbarPopover* popover_ = nullptr;
    QPushButton* learnMore_ = nullptr;
};

} // namespace vantle
