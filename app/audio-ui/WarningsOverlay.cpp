/*
 * Keeps one loudness overlay as a child, bound to the virtual microphone's meter. Construction and
 * each change of the audio state lead to reevaluate(), which replaces the child only when the
 * meter has changed. Resizes stretch it over the whole widget.
 */
#include "app/audio-ui/WarningsOverlay.h"

#include "app/audio-ui/LUFSWarningsOverlay.h"
#include "app/audio/AudioState.h"
#include "app/audio/VirtualMic.h"
#include "app/audio/engine/LUFSMeter.h"

namespace vantle {

WarningsOverlay::WarningsOverlay(AudioState& audioState, QWidget* parent) : QWidget(parent), audioState_(audioState)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    connect(&audioState_, &ObservableObject::changed, this, &WarningsOverlay::reevaluate);
    reevaluate();
}

void WarningsOverlay::reevaluate()
{
    const VirtualMic* mic = audioState_.virtualMic();
    const LUFSMeter* meter = mic ? mic->lufsMeter() : nullptr;
    // The meter is compared by address, so a change that leaves it alone keeps the running child;
    // null matches the initial null.
    if (meter == meter_) return;
    delete overlay_;
    overlay_ = nullptr;
    meter_ = meter;
    if (!meter) return;
    // The controller owns the meter for as long as the audio model lives, which outlives
    // every window.
    overlay_ = new LUFSWarningsOverlay(std::shared_ptr<const LUFSMeterable>(std::shared_ptr<void>(), meter), this);
    overlay_->setGeometry(rect());
    overlay_->show();
}

void WarningsOverlay::resizeEvent(QResizeEvent* event)
{
    if (overlay_) overlay_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

} // namespace vantle
