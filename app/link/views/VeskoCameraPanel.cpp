#include "app/link/views/VeskoCameraPanel.h"

#include "app/link/VeskoNetworkCamera.h"
#include "app/link/VeskoSubsourceRow.h"
#include "app/link/views/CompanionSymbol.h"
#include "app/link/views/VeskoControlsView.h"
#include "app/link/views/VeskoPresetsList.h"
#include "app/shell/Settings.h"
#include "app/shell/SourceSelection.h"
#include "app/sources/views/CameraSettingsView.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vantle {

VeskoCameraPanel::VeskoCameraPanel(std::shared_ptr<VeskoNetworkCamera> camera, QWidget* parent)
    : QWidget(parent), camera_(std::move(camera))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rowsLayout_ = new QVBoxLayout;
    layout->addLayout(rowsLayout_);
    // Value changes come often and the controls view follows them itself: the rows are
    // made again only when the sub-sources, the selection or the name change.
    connect(&camera_->controls(), &ObservableObject::changed, this, &VeskoCameraPanel::refresh, Qt::QueuedConnection);
    connect(camera_.get(), &ObservableObject::changed, this, &VeskoCameraPanel::refresh, Qt::QueuedConnection);
    refresh();
}

VeskoCameraPanel::~VeskoCameraPanel() = default;

QString VeskoCameraPanel::shownState() const
{
    VeskoCameraControls& controls = camera_->controls();
    QString state = camera_->name() + QLatin1Char('\n');
    for (const VideoSourceProxy& source : controls.sources.get())
        state += source.id + QLatin1Char('\t') + source.title + QLatin1Char('\n');
    if (const auto& selected = controls.selectedSource.get()) state += QStringLiteral("selected ") + selected->id;
    return state;
}

void VeskoCameraPanel::refresh()
{
    const QString state = shownState();
    if (state == shown_ && !rows_.empty()) return;
    shown_ = state;

    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        if (item->layout())
            while (QLayoutItem* inner = item->layout()->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        delete item->widget();
        delete item;
    }
    rows_.clear();
    controls_ = nullptr;

    VeskoCameraControls& controls = camera_->controls();
    const QString name = camera_->name();
    // The presets' deep links and the camera's stored settings go by the name: a renamed
    // device gets a new list and the settings stored under its new name.
    if (!presets_ || presetsName_ != name) {
        delete presets_;
        delete divider_;
        delete settings_;
        presets_ = new VeskoPresetsList(controls, name, this);
        presetsName_ = name;
        layout()->addWidget(presets_);
        divider_ = new QFrame(this);
        divider_->setFrameShape(QFrame::HLine);
        divider_->setFrameShadow(QFrame::Sunken);
        layout()->addWidget(divider_);
        settings_ = nullptr;
        // Until the device has named itself there is no record to keep its settings in.
        if (!name.isEmpty()) {
            const SourceSelection source = SourceSelection::veskoCamera(std::static_pointer_cast<VeskoCamera>(camera_));
            Settings& settings = Settings::shared();
            settings_ = new CameraSettingsView(source, settings.configuration(source), settings, false, false, false, this);
            layout()->addWidget(settings_);
        }
    }
    for (const VideoSourceProxy& source : controls.sources.get()) {
        const VeskoSubsourceRow row{name, source};
        auto* line = new QHBoxLayout;
        auto* icon = new QLabel;
        icon->setPixmap(CompanionSymbol::icon(QString::fromLatin1(VeskoSubsourceRow::kIconName)).pixmap(16, 16));
        line->addWidget(icon);
        auto* title = new QLabel(source.title);
        title->setTextFormat(Qt::PlainText);
        line->addWidget(title, 1);
        auto* copy = new QPushButton(row.path());
        copy->setFlat(true);
        copy->setToolTip(tr("Copy Link"));
        const QString link = QStringLiteral("vantle://") + row.path();
        connect(copy, &QPushButton::clicked, copy, [link] { QGuiApplication::clipboard()->setText(link); });
        line->addWidget(copy);
        rowsLayout_->addLayout(line);
        rows_.push_back(copy);
        if (row.showsControls(controls.selectedSource.get())) {
            controls_ = new VeskoControlsView(controls, name, ControlValueOrigin::vantle);
            rowsLayout_->addWidget(controls_);
        }
    }
}

} // namespace vantle
