/*
 * Keeps two replaceable factory functions and calls them on request, giving null while the wanted
 * one is empty.
 */
#include "app/dashboard/DesktopHUDAudioViews.h"

namespace vantle {

namespace {

// A function-local static is built on first use, so a maker can be installed during static
// initialisation, whatever order the source files are initialised in.
DesktopHUDAudioViews::MeterMaker& meterMaker()
{
    static DesktopHUDAudioViews::MeterMaker maker;
    return maker;
}

DesktopHUDAudioViews::WarningsMaker& warningsMaker()
{
    static DesktopHUDAudioViews::WarningsMaker maker;
    return maker;
}

} // namespace

void DesktopHUDAudioViews::setMeterMaker(MeterMaker maker) { meterMaker() = std::move(maker); }

void DesktopHUDAudioViews::setWarningsMaker(WarningsMaker maker) { warningsMaker() = std::move(maker); }

QWidget* DesktopHUDAudioViews::makeMeter(const LUFSMeter& meter, QWidget* parent)
{
    return meterMaker() ? meterMaker()(meter, parent) : nullptr;
}

QWidget* DesktopHUDAudioViews::makeWarnings(AudioState& audioState, QWidget* parent)
{
    return warningsMaker() ? warningsMaker()(audioState, parent) : nullptr;
}

} // namespace vantle
