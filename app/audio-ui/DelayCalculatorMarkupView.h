// The calibration sheet's content: the marking panel with "Try again" (a new run for the
// same source) at the left and "Cancel" (ends the calibration, nothing saved) at the
// right; never smaller than 500 by 400. Main thread.
#pragma once

#include <QWidget>

#include <memory>

class QPushButton;

namespace vantle {

class DelayCalculator;
class WaveformClicker;

class DelayCalculatorMarkupView : public QWidget {
    Q_OBJECT
public:
    explicit DelayCalculatorMarkupView(std::shared_ptr<DelayCalculator> delayCalculator, QWidget* parent = nullptr);

    WaveformClicker* clicker() const { return clicker_; }
    QPushButton* tryAgainButton() const { return tryAgain_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    std::shared_ptr<DelayCalculator> delayCalculator_;
    WaveformClicker* clicker_;
    QPushButton* tryAgain_;
    QPushButton* cancel_;
};

} // namespace vantle
