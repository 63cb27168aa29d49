// The delay applied to a microphone so that its sound lines up with the picture: a field
// in whole milliseconds (stored per microphone, applied at once) and "Calculate", which
// closes the panel's popup and starts the clap test for the router's source. Other
// sources show 0 and keep nothing typed. Main thread.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;

namespace vantle {

class AudioRoutable;
class AudioSourceSelection;

class AudioDelayPanel : public QWidget {
    Q_OBJECT
public:
    AudioDelayPanel(std::shared_ptr<AudioRoutable> router, std::function<void()> dismiss, QWidget* parent = nullptr);

    // What starts a delay calibration for a source; the calibration installs it. Until
    // then "Calculate" only closes the panel and says so on standard output.
    using CalculationStarter = std::function<void(const AudioSourceSelection& source)>;
    static void setCalculationStarter(CalculationStarter starter);

    // The delay stored for the source: a microphone's "<UID>-delay-in-ms", else 0.
    static int delayInMilliseconds(const AudioSourceSelection& source);

    QLineEdit* field() const { return field_; }
    QPushButton* calculateButton() const { return calculate_; }
    // Shows the stored value again.
    void reload();

private:
    void commit();
    void calculate();

    std::shared_ptr<AudioRoutable> router_;
    std::function<void()> dismiss_;
    QLineEdit* field_;
    QPushButton* calculate_;
};

} // namespace vantle
