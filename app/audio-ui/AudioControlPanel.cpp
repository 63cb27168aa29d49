/*
 * Shows and changes one router's state: the constructor builds the widgets once, and afterwards
 * refresh() only rereads the router into them. Button and fader actions write to the router or its
 * device and keep no copy here, so what is displayed comes from the router. The router's change
 * signal runs the whole refresh(), while a settings change runs only refreshHealth(). Closing goes
 * through dismiss_, which the close button and the delay panel share.
 */
#include "app/audio-ui/AudioControlPanel.h"

#include "app/audio-ui/AudioDelayPanel.h"
#include "app/audio-ui/AudioFader.h"
#include "app/audio-ui/AudioHealthMeter.h"
#include "app/audio-ui/FullAudioMeter.h"
#include "app/audio-ui/LUFSInfoView.h"
#include "app/audio/AudioRoutable.h"
#include "app/audio/AvailableAudioInputDevice.h"
#include "app/audio/engine/LUFSMeterable.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/Settings.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/views/WindowPlacement.h"
#include "platform/core/ObservableObject.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace vantle {

namespace {
// The device's own input volume, when the source is a microphone whose driver offers one.
std::shared_ptr<AvailableAudioInputDevice> deviceWithVolume(const AudioSourceSelection& source)
{
    // Null here means "use the router's own volume": the fader callbacks take that branch for a
    // source that is no device, a device source without a device object, or a device that reports
    // no volume.
    if (source.kind() != AudioSourceSelection::Kind::device || !source.device()) return nullptr;
    return source.device()->deviceVolume() ? source.device() : nullptr;
}

} // namespace

std::shared_ptr<const LUFSMeterable> AudioControlPanel::placeholderMeter()
{
    return std::make_shared<TestLUFSMeterable>(-300, -300, -300, -10, -10);
}

QString AudioControlPanel::monitoringText(bool on)
{
    return tr("Headphone Monitoring | ") + (on ? QStringLiteral("On") : QStringLiteral("Off"));
}

// The order matters at both ends: dismiss_ gets its fallback before anything can call it, and the
// first refresh() comes last because it uses the title, fader, monitoring button and health
// layout.
AudioControlPanel::AudioControlPanel(std::shared_ptr<AudioRoutable> router, std::function<void()> dismiss,
                                     QWidget* parent)
    : QWidget(parent), router_(std::move(router)), dismiss_(std::move(dismiss)), title_(new QLabel(this)),
      close_(new QToolButton(this))
{
    if (!dismiss_) dismiss_ = [this] { close(); };
    // The outer size is the content plus the 12-pixel margin on both sides: 330 + 24 = 354 wide
    // and 300 + 24 = 324 high. A change to the margins below has to be made here too, or the
    // content area changes size.
    setFixedSize(330 + 2 * 12, 300 + 2 * 12);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);

    auto* header = new QHBoxLayout;
    header->addWidget(title_);
    header->addStretch(1);
    close_->setIcon(SystemSymbol::icon(QStringLiteral("xmark")));
    close_->setText(tr("Close"));
    close_->setAutoRaise(true);
    connect(close_, &QToolButton::clicked, this, [this] { dismiss_(); });
    header->addWidget(close_);
    column->addLayout(header);

    // The meter is picked once, at construction, and the full meter and the readout share it, so
    // both show the same readings. refresh() does not pick it again.
    auto meter = router_->lufsMeter();
    if (!meter) meter = placeholderMeter();
    const QColor text = QApplication::palette().color(QPalette::WindowText);

    auto* middle = new QHBoxLayout;
    // The fader moves the microphone's own input volume when its driver offers one,
    // else the router's volume in the mix; the choice is made again on each change.
    fader_ = new AudioFader({[this]() -> double {
                                 // The device is looked up on every call instead of being
                                 // captured, so the fader follows a change of source. value_or(0)
                                 // covers a volume that is gone between the check in
                                 // deviceWithVolume() and this second read.
                                 if (auto device = deviceWithVolume(router_->source()))
                                     return double(device->deviceVolume().value_or(0));
                                 return router_->outputVolume();
                             },
                             [this](double value) {
                                 if (auto device = deviceWithVolume(router_->source()))
                                     device->setDeviceVolume(float(value));
                                 else router_->setOutputVolume(value);
                             }},
                            false, 1.145, {-40, -30, -20, -15, -10, -6, -3, 0, 3, 6}, -43, 6, text, this);
    auto* faderColumn = new QWidget(this);
    faderColumn->setFixedWidth(100);
    auto* faderBox = new QVBoxLayout(faderColumn);
    faderBox->setContentsMargins(4, 4, 4, 4);
    faderBox->addWidget(fader_, 1, Qt::AlignHCenter);
    middle->addWidget(faderColumn);

    fullMeter_ = FullAudioMeter::standard(meter, this);
    middle->addWidget(fullMeter_);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(8, 0, 8, 0);
    readout_ = new LUFSInfoView(meter, this);
    right->addWidget(readout_);
    // An empty slot between the readout and the stretch. refreshHealth() can put a health meter
    // here at any later time without the other widgets being laid out anew.
    health_ = new QVBoxLayout;
    right->addLayout(health_);
    right->addStretch(1);
    delay_ = new AudioDelayPanel(router_, [this] { dismiss_(); }, this);
    right->addWidget(delay_);
    middle->addLayout(right);
    column->addLayout(middle, 1);

    auto* footer = new QHBoxLayout;
    monitoring_ = new QPushButton(this);
    monitoring_->setFlat(true);
    monitoring_->setIconSize(QSize(17, 17));
    connect(monitoring_, &QPushButton::clicked, this, [this] {
        // Flips the state the router holds now, not the one the label shows. The direct refresh()
        // updates label and icon even if the router sends no change signal for this.
        router_->setHeadphoneMonitoring(!router_->headphoneMonitoring());
        refresh();
    });
    footer->addWidget(monitoring_);
    disconnect_ = new QPushButton(SystemSymbol::icon(QStringLiteral("powerplug")), tr("Disconnect"), this);
    disconnect_->setFlat(true);
    connect(disconnect_, &QPushButton::clicked, this, &AudioControlPanel::disconnectSource);
    footer->addWidget(disconnect_);
    column->addLayout(footer);

    // With the panel as receiver, Qt drops both connections when it is destroyed, so neither
    // signal can reach a deleted panel.
    connect(&router_->observable(), &ObservableObject::changed, this, &AudioControlPanel::refresh);
    connect(&Settings::shared(), &ObservableObject::changed, this, &AudioControlPanel::refreshHealth);
    refresh();
}

void AudioControlPanel::refreshHealth()
{
    // Runs on every router or settings change, so it must not add a widget each time: only a
    // non-null result goes into the layout, and null leaves the layout as it is.
    if (AudioHealthMeter* made = AudioHealthMeter::follow(healthMeter_, router_, false, this)) health_->addWidget(made);
}

void AudioControlPanel::refresh()
{
    // The title is reread because the router's source can change while the panel is open.
    title_->setText(router_->source().name());
    const bool on = router_->headphoneMonitoring();
    monitoring_->setText(monitoringText(on));
    monitoring_->setIcon(SystemSymbol::icon(monitoringImageName(on)));
    // Holds the name of the icon just set, since the QIcon is not asked for it; set the two
    // together so they agree.
    monitoring_->setProperty("imageName", monitoringImageName(on));
    fader_->refresh();
    refreshHealth();
}

// For a source with a screen stream both steps run, first stopping the stream and then
// disconnecting the router; other sources need only the second. Nothing here closes the panel.
void AudioControlPanel::disconnectSource()
{
    // A capture's stream ends with its sound; the router takes every other source out of
    // the mix itself, fading music out as it goes.
    if (const auto stream = router_->source().screen()) ScreenCaptureState::shared().stopStream(*stream);
    router_->disconnect();
}

AudioControlPanel* AudioControlPanel::popUp(std::shared_ptr<AudioRoutable> router, QWidget* anchor)
{
    // No dismiss function is passed, so the constructor's fallback close() applies, and with
    // WA_DeleteOnClose that also frees the panel. The panel has no parent; the returned pointer is
    // for use only while the popup is open.
    auto* panel = new AudioControlPanel(std::move(router));
    panel->setWindowFlag(Qt::Popup);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowTitle(panel->router_->source().name());
    if (anchor)
        WindowPlacement::showPopover(panel, anchor, Qt::AlignLeft | Qt::AlignBottom);
    else
        panel->show();
    return panel;
}

} // namespace vantle
