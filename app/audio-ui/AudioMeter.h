// The inline meter of one router in its pad: a horizontal segmented meter of the
// router's channel, shown while the router has one; nothing otherwise. It looks again
// whenever the router announces a change (its channel comes and goes). Main thread.
#pragma once

#include <QWidget>

#include <memory>

namespace vantle {

class AudioRoutable;
class LUFSMeterView;

class AudioMeter : public QWidget {
    Q_OBJECT
public:
    explicit AudioMeter(std::shared_ptr<AudioRoutable> router, QWidget* parent = nullptr);

    LUFSMeterView* meterView() const { return meterView_; }
    void reevaluate();

private:
    std::shared_ptr<AudioRoutable> router_;
    LUFSMeterView* meterView_ = nullptr;
    const void* meter_ = nullptr;
};

} // namespace vantle
