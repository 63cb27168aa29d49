/*
 * Folds the main camera's settings in and out below a header button. The click,
 * setShowingSettings() and every change of the video sources end in refresh(), which relabels the
 * header and then keeps, drops or replaces the panel. Since it runs so often, it leaves an open
 * panel alone while the camera is the same; rebuilding each time would throw away the controls the
 * user is working in. panelSource_ and panelDevice_ remember which camera the panel was made for.
 */
#include "app/dashboard/DashboardCameraSettings.h"

#include "app/link/VeskoNetworkCamera.h"
#include "app/link/views/VeskoCameraEditors.h"
#include "app/shell/Settings.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/VideoSourcesState.h"
#include "app/sources/views/CameraSettingsView.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace vantle {

DashboardCameraSettings::DashboardCameraSettings(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DashboardCameraSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    header_ = new QToolButton(this);
    header_->setObjectName(QStringLiteral("camera settings header"));
    header_->setAutoRaise(true);
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont font = header_->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    header_->setFont(font);
    connect(header_, &QToolButton::clicked, this, [this] { setShowingSettings(!showingSettings_); });
    layout->addWidget(header_);
    // Holds nothing until refresh() adds a panel, which is why the constructor can end with a
    // plain refresh() while closed.
    panelHost_ = new QVBoxLayout;
    panelHost_->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(panelHost_);

    connect(&VideoSourcesState::shared(), &ObservableObject::changed, this, &DashboardCameraSettings::refresh);
    refresh();
}

void DashboardCameraSettings::setShowingSettings(bool showing)
{
    showingSettings_ = showing;
    refresh();
}

void DashboardCameraSettings::refresh()
{
    const SourceSelection camera = VideoSourcesState::shared().mainCamera.get();
    header_->setVisible(camera.name() != QLatin1String("none"));
    header_->setIcon(SystemSymbol::icon(showingSettings_ ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right")));
    // Without a themed chevron the header's text carries one.
    const QString chevron = header_->icon().isNull() ? (showingSettings_ ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) : QString();
    header_->setText(chevron + QStringLiteral("%1 Settings").arg(camera.displayName()));
    // Not shrunk below its text: the header is never cut short.
    header_->setMinimumWidth(header_->sizeHint().width());

    // A webcam-app device that reconnects under the same name is another camera.
    const auto device = std::dynamic_pointer_cast<VeskoNetworkCamera>(camera.veskoCameraObject());
    // True as well while closed, so that the panel is deleted below and not made again. For a
    // camera that is no webcam-app device both pointers are null and the name alone decides: open
    // on "A", a change to "B" replaces the panel within this one call.
    const bool rebuild = !showingSettings_ || !panel_ || panelSource_ != camera.name() || panelDevice_ != device;
    if (rebuild && panel_) {
        // The editors are children of the panel and die with it, so their pointer must be cleared
        // too. Deleting the panel also takes it out of panelHost_.
        delete panel_;
        panel_ = nullptr;
        editors_ = nullptr;
        panelDevice_.reset();
    }
    // Reached without a panel on the first opening and after the deletion above; a panel that was
    // kept skips this block.
    if (showingSettings_ && !panel_) {
        Settings& settings = Settings::shared();
        panel_ = new QWidget(this);
        auto* stack = new QVBoxLayout(panel_);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(new CameraSettingsView(camera, settings.configuration(camera), settings, false, false, false, panel_));
        // The device's sub-sources below, each with its link and, under the selected one,
        // the remote controls.
        if (device) {
            editors_ = new VeskoCameraEditors(device, 4, panel_);
            stack->addWidget(editors_);
        }
        // Recorded together with the new panel, for the comparison in the next refresh().
        panelSource_ = camera.name();
        panelDevice_ = device;
        panelHost_->addWidget(panel_);
    }
}

} // namespace vantle
