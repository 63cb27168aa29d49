#include "app/link/views/VeskoToolbarButtons.h"

#include "app/link/VeskoServer.h"
#include "app/link/views/VeskoToolbarButton.h"
#include "app/link/views/VeskoToolbarPromoButton.h"

#include <QHBoxLayout>

namespace vantle {

VeskoToolbarButtons::VeskoToolbarButtons(VeskoServer* server, QWidget* parent) : QWidget(parent), server_(server)
{
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    refresh();
}

void VeskoToolbarButtons::refresh()
{
    VeskoServer& server = server_ ? *server_ : VeskoServer::shared();
    const std::vector<std::shared_ptr<VeskoCamera>> cameras = server.cameras();

    // A device keeps its button (and an open popover) while it stays connected; the
    // buttons follow the server's order. Devices are told apart by object, so two that
    // share a name (or have sent none yet) each keep their own.
    std::vector<VeskoToolbarButton*> kept;
    for (const auto& camera : cameras) {
        VeskoToolbarButton* button = nullptr;
        for (VeskoToolbarButton*& existing : buttons_)
            if (existing && existing->camera() == camera) std::swap(button, existing);
        if (!button) button = new VeskoToolbarButton(camera, this);
        button->refresh();
        kept.push_back(button);
    }
    for (VeskoToolbarButton* gone : buttons_)
        if (gone) gone->deleteLater();
    buttons_ = std::move(kept);
    while (QLayoutItem* item = layout_->takeAt(0)) delete item;
    for (VeskoToolbarButton* button : buttons_) layout_->addWidget(button);

    if (buttons_.empty() && !promo_) promo_ = new VeskoToolbarPromoButton({}, this);
    if (!buttons_.empty() && promo_) {
        promo_->deleteLater();
        promo_ = nullptr;
    }
    if (promo_) layout_->addWidget(promo_);
}

} // namespace vantle
