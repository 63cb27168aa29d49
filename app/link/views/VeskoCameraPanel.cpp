#include "app/link/views/VeskoCameraPanel.h"

#include "app/link/VeskoNetworkCamera.h"
#include "app/link/views/VeskoCameraEditors.h"
#include "app/link/views/VeskoPresetsList.h"
#include "app/output/views/ProgramFeedControls.h"
#include "app/shell/Settings.h"
#include "app/shell/SourceSelection.h"
#include "app/sources/views/CameraSettingsView.h"

#include <QFrame>
#include <QVBoxLayout>

namespace vantle {

VeskoCameraPanel::VeskoCameraPanel(std::shared_ptr<VeskoNetworkCamera> camera, ProgramFeedMenu& programFeedMenu,
                                   QWidget* parent)
    : QWidget(parent), camera_(std::move(camera))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    feed_ = new ProgramFeedControls(programFeedMenu, this);
    layout->addWidget(feed_);
    divider_ = new QFrame(this);
    divider_->setFrameShape(QFrame::HLine);
    divider_->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider_);
    editors_ = new VeskoCameraEditors(camera_, 0, this);
    layout->addWidget(editors_);
    connect(camera_.get(), &ObservableObject::changed, this, &VeskoCameraPanel::refresh, Qt::QueuedConnection);
    refresh();
}

VeskoCameraPanel::~VeskoCameraPanel() = default;

std::vector<QPushButton*> VeskoCameraPanel::rows() const { return editors_->rows(); }

VeskoControlsView* VeskoCameraPanel::controlsView() const { return editors_->controlsView(); }

void VeskoCameraPanel::refresh()
{
    const QString name = camera_->name();
    // The presets' deep links and the camera's stored settings go by the name: a renamed
    // device gets a new list and the settings stored under its new name.
    if (presets_ && presetsName_ == name) return;
    delete presets_;
    delete settings_;
    presets_ = new VeskoPresetsList(camera_->controls(), name, this);
    presetsName_ = name;
    layout()->addWidget(presets_);
    settings_ = nullptr;
    // Until the device has named itself there is no record to keep its settings in.
    if (!name.isEmpty()) {
        const SourceSelection source = SourceSelection::veskoCamera(std::static_pointer_cast<VeskoCamera>(camera_));
        Settings& settings = Settings::shared();
        settings_ = new CameraSettingsView(source, settings.configuration(source), settings, false, false, false, this);
        layout()->addWidget(settings_);
    }
}

} // namespace vantle
