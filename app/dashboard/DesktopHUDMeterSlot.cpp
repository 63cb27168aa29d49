/*
 * Follows the chain from audio state to virtual microphone to loudness meter and rebuilds the
 * child view when the meter at its end changes. Both the audio state and the microphone trigger
 * refresh().
 */
#include "app/dashboard/DesktopHUDMeterSlot.h"

#include "app/audio/AudioState.h"
#include "app/audio/VirtualMic.h"
#include "app/dashboard/DesktopHUDAudioViews.h"

#include <QHBoxLayout>

namespace vantle {

DesktopHUDMeterSlot::DesktopHUDMeterSlot(AudioState& audioState, QWidget* parent)
    : QWidget(parent), audioState_(audioState)
{
    setObjectName(QStringLiteral("loudnessMeter"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    connect(&audioState_, &ObservableObject::changed, this, &DesktopHUDMeterSlot::refresh);
    refresh();
}

void DesktopHUDMeterSlot::refresh()
{
    VirtualMic* mic = audioState_.virtualMic();
    const LUFSMeter* meter = mic ? mic->lufsMeter() : nullptr;
    // refresh() runs many times for one microphone; without the unique flag each run would add
    // another connection.
    if (mic) connect(mic, &ObservableObject::changed, this, &DesktopHUDMeterSlot::refresh, Qt::UniqueConnection);
    // The second test tries again while a meter exists but no view has been made for it.
    if (meter != shownMeter_ || (meter && !view_)) {
        delete view_.data();
        shownMeter_ = meter;
        if (meter) view_ = DesktopHUDAudioViews::makeMeter(*meter, this);
        if (view_) layout()->addWidget(view_);
    }
    if (parentWidget() || !view_) setVisible(view_ != nullptr);
}

} // namespace vantle
