// The webcam-app toolbar button shown while no device is connected: "Vesko", whose
// popover says the program is looking for devices, introduces the app and offers its
// App Store link and the maker's page about it ("/vesko+vantle" on the web host).
#pragma once

#include "app/link/views/DownloadOnTheAppStoreButton.h"

#include <QWidget>

class QPushButton;

namespace vantle {

class ToolbarButton;
class ToolbarPopover;

class VeskoToolbarPromoButton : public QWidget {
    Q_OBJECT
public:
    explicit VeskoToolbarPromoButton(DownloadOnTheAppStoreButton::OpenURL openURL = {}, QWidget* parent = nullptr);

    static QUrl learnMoreURL();

    ToolbarButton* button() const { return button_; }
    ToolbarPopover* popover() const { return popover_; }
    QPushButton* learnMore() const { return learnMore_; }

private:
    ToolbarButton* button_ = nullptr;
    ToolbarPopover* popover_ = nullptr;
    QPushButton* learnMore_ = nullptr;
};

} // namespace vantle
