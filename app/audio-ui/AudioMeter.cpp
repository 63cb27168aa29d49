/*
 * Keeps two optional children in step with the router: the level strip and the health meter. A
 * change of the router or of the settings runs reevaluate(), which replaces a child when the
 * channel or meter behind it is another one and removes it when there is none.
 */
#include "app/audio-ui/AudioMeter.h"

#include "app/audio-ui/AudioHealthMeter.h"
#include "app/audio-ui/LUFSMeterView.h"
#include "app/audio/AudioRoutable.h"
#include "app/audio/engine/LUFSMeterable.h"
#include "app/shell/Settings.h"
#include "platform/core/ObservableObject.h"

#include <QHBoxLayout>

namespace vantle {

AudioMeter::AudioMeter(std::shared_ptr<AudioRoutable> router, QWidget* parent)
    : QWidget(parent), router_(std::move(router))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    connect(&router_->observable(), &ObservableObject::changed, this, &AudioMeter::reevaluate);
    connect(&Settings::shared(), &ObservableObject::changed, this, &AudioMeter::reevaluate);
    reevaluate();
}

void AudioMeter::reevaluateHealth()
{
    // Beside the strip while the setting is on and the router has a channel.
    if (AudioHealthMeter* made = AudioHealthMeter::follow(healthMeter_, router_, true, this)) layout()->addWidget(made);
}

void AudioMeter::reevaluate()
{
    reevaluateHealth();
    auto meter = router_->lufsMeter();
    // The same meter keeps its view, so unrelated changes do not rebuild it. The stored address is
    // compared, not dereferenced.
    if (meter.get() == meter_ && meterView_) return;
    delete meterView_;
    meterView_ = nullptr;
    meter_ = meter.get();
    if (!meter) return;
    meterView_ = new LUFSMeterView(std::move(meter), LUFSMeterView::Style::horizontal(), this);
    // Index 0 puts the strip before the health meter, which may already be in the row.
    static_cast<QHBoxLayout*>(layout())->insertWidget(0, meterView_);
}

} // namespace vantle
