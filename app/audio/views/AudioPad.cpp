#include "app/audio/views/AudioPad.h"

#include "app/audio/AudioRouter.h"

#include <QBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <cmath>

namespace vantle {

namespace {
QToolButton* makeSwitch(const QString& iconName, const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setIcon(QIcon::fromTheme(iconName));
    button->setText(text);
    button->setToolTip(text);
    button->setAccessibleName(text);
    return button;
}
AudioPad::RouterViews& routerViews()
{
    static AudioPad::RouterViews views;
    return views;
}
} // namespace

void AudioPad::setRouterViews(RouterViews views) { routerViews() = std::move(views); }

AudioPad::AudioPad(std::shared_ptr<AudioRouter> router, AudioPadLayout layout, QWidget* accessory, QWidget* parent)
    : QFrame(parent),
      router_(std::move(router)),
      layout_(layout),
      accessory_(accessory),
      name_(new QLabel(this)),
      fader_(new QSlider(layout == AudioPadLayout::horizontal ? Qt::Horizontal : Qt::Vertical, this)),
      mute_(makeSwitch(QStringLiteral("audio-volume-muted"), tr("Mute"), this)),
      monitor_(makeSwitch(QStringLiteral("audio-headphones"), tr("Monitor in Headphones"), this))
{
    setFrameShape(QFrame::StyledPanel);
    fader_->setRange(0, 100);
    fader_->setAccessibleName(tr("Volume"));

    auto* switches = new QHBoxLayout;
    switches->setContentsMargins(0, 0, 0, 0);
    switches->addWidget(mute_);
    switches->addWidget(monitor_);
    if (accessory_) {
        accessory_->setParent(this);
        switches->addWidget(accessory_);
    }
    const RouterViews& views = routerViews();
    if (views.openDetails) {
        details_ = new QToolButton(this);
        details_->setAutoRaise(true);
        details_->setIcon(QIcon::fromTheme(QStringLiteral("preferences-other")));
        details_->setText(tr("Audio Controls"));
        details_->setToolTip(details_->text());
        details_->setAccessibleName(details_->text());
        switches->addWidget(details_);
        connect(details_, &QToolButton::clicked, this, [this] { routerViews().openDetails(router_, details_); });
    }
    if (views.meter) meter_ = views.meter(router_, this);
    QBoxLayout* box = layout == AudioPadLayout::horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                                                           : static_cast<QBoxLayout*>(new QVBoxLayout(this));
    box->setContentsMargins(6, 6, 6, 6);
    box->addWidget(name_);
    if (meter_) box->addWidget(meter_, 0, Qt::AlignCenter);
    box->addWidget(fader_, 1);
    box->addLayout(switches);

    connect(mute_, &QToolButton::toggled, this, [this](bool muted) {
        router_->isMuted = muted;
        router_->updateTargetVolume();
    });
    connect(monitor_, &QToolButton::toggled, this, [this](bool on) { router_->setHeadphoneMonitoring(on); });
    connect(fader_, &QSlider::valueChanged, this, [this](int percent) { router_->setOutputVolume(percent / 100.0); });
    connect(router_.get(), &ObservableObject::changed, this, &AudioPad::refresh);
    refresh();
}

void AudioPad::refresh()
{
    name_->setText(router_->name());
    const QSignalBlocker blockMute(mute_), blockMonitor(monitor_), blockFader(fader_);
    mute_->setChecked(router_->isMuted.get());
    monitor_->setChecked(router_->headphoneMonitoring());
    fader_->setValue(int(std::lround(router_->outputVolume() * 100.0)));
}

} // namespace vantle
