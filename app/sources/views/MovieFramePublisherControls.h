// The transport row of the movie playing as a video source: mute, back five seconds,
// rate, play/pause, position, current time and duration. It keeps no state of its own:
// everything shown follows the publisher, every action goes to it.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QSlider;
class QToolButton;

namespace vantle {

class MovieFramePublisher;

class MovieFramePublisherControls : public QWidget {
    Q_OBJECT
public:
    // Seconds to text; an empty text shows nothing.
    using Formatter = std::function<QString(double seconds)>;

    // The rates offered, in order.
    static const std::vector<float>& playbackRates();
    // "1m 5s", "1h 15m": hours, minutes and seconds, abbreviated, zero units left out.
    static QString abbreviatedDuration(double seconds);
    // "01:05", "75:00": minutes and seconds, padded.
    static QString positionalTime(double seconds);

    MovieFramePublisherControls(std::shared_ptr<MovieFramePublisher> vendor, Formatter durationFormatter,
                                Formatter timeFormatter, QWidget* parent = nullptr);
    ~MovieFramePublisherControls() override;

    // The symbol each button shows now ("speaker.slash.fill", "play.fill", ...).
    QString muteSymbol() const;
    QString playPauseSymbol() const;

    QToolButton* muteButton() const { return mute_; }
    QToolButton* backButton() const { return back_; }
    QComboBox* ratePicker() const { return rate_; }
    QToolButton* playPauseButton() const { return playPause_; }
    QSlider* scrubber() const { return scrubber_; }
    QLabel* currentTimeLabel() const { return currentTime_; }
    QLabel* durationLabel() const { return duration_; }

private:
    void refresh();

    std::shared_ptr<MovieFramePublisher> vendor_;
    Formatter durationFormatter_;
    Formatter timeFormatter_;
    QToolButton* mute_;
    QToolButton* back_;
    QComboBox* rate_;
    QToolButton* playPause_;
    QSlider* scrubber_;
    QLabel* currentTime_;
    QLabel* duration_;
    bool refreshing_ = false;
};

} // namespace vantle
