// The webcam-app group of a window's toolbar: a button per connected device, in
// connection order, or the promotion button while none is connected. The server tells
// no one when its list changes, so the host calls `refresh()` when it learns of a change
// (a device connecting, naming itself or leaving). Main thread only.
#pragma once

#include "app/link/views/DownloadOnTheAppStoreButton.h"

#include <QWidget>

#include <vector>

class QHBoxLayout;

namespace vantle {

class VeskoServer;
class VeskoToolbarButton;
class VeskoToolbarPromoButton;

class VeskoToolbarButtons : public QWidget {
    Q_OBJECT
public:
    // `server` defaults to the shared one, read anew on every refresh.
    explicit VeskoToolbarButtons(VeskoServer* server = nullptr, QWidget* parent = nullptr);

    void refresh();

    const std::vector<VeskoToolbarButton*>& deviceButtons() const { return buttons_; }
    VeskoToolbarPromoButton* promoButton() const { return promo_; }

private:
    VeskoServer* server_;
    QHBoxLayout* layout_ = nullptr;
    std::vector<VeskoToolbarButton*> buttons_;
    VeskoToolbarPromoButton* promo_ = nullptr;
};

} // namespace vantle
