// The inline meter of one router in its pad: a horizontal segmented meter of the
// router's channel, shown while the router has one, and beside it the compact health
// meter while "Show Audio Health Meters" is on; nothing otherwise. It looks again
// whenever the router announces a change (its channel comes and goes). Main thread.
#pragma once

#include <QWidget>

#include <memory>

namespace vantle {

class AudioRoutable;
class AudioHealthMeter;
class LUFSMeterView;

class AudioMeter : public QWidget {
    Q_OBJECT
public:
    explicit AudioMeter(std::shared_ptr<AudioRoutable> router, QWidget* parent = nullptr);

    LUFSMeterView* meterView() const { return meterView_; }
    AudioHealthMeter* healthMeter() const { return healthMeter_; }
    void reevaluate();

private:
    std::shared_ptr<AudioRoutable> router_;
    void reevaluateHealth();

    LUFSMeterView* meterView_ = nullptr;
    AudioHealthMeter* healthMeter_ = nullptr;
    const void* meter_ = nullptr;
};

} // namespace vantle
