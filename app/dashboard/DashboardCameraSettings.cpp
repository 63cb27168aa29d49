#include "app/dashboard/DashboardCameraSettings.h"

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

    const bool rebuild = !showingSettings_ || !panel_ || panelSource_ != camera.name();
    if (rebuild && panel_) {
        delete panel_;
        panel_ = nullptr;
    }
    if (showingSettings_ && !panel_) {
        Settings& settings = Settings::shared();
        panel_ = new CameraSettingsView(camera, settings.configuration(camera), settings);
        panel_->setParent(this);
        panelSource_ = camera.name();
        panelHost_->addWidget(panel_);
    }
}

} // namespace vantle
