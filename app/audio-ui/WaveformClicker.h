// The marking panel of the delay calibration: the recorded movie (no controls; clicks on
// it do nothing, its menu reveals the file), the frame strip once the analysis is in, and
// a row with the reset button, the instruction, the measured delay and "Save Delay",
// which stores the measured delay added to the one in effect (for a microphone only) and
// ends the calibration. Follows the calculator and its marks. Main thread.
#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QToolButton;

namespace vantle {

class DelayCalculator;
class FrameVisualisation;
class VideoPlayerView;

class WaveformClicker : public QWidget {
    Q_OBJECT
public:
    explicit WaveformClicker(std::shared_ptr<DelayCalculator> delayCalculator, QWidget* parent = nullptr);

    static constexpr const char* audioPrompt = "Click the audio peak created by your hand clap";
    static constexpr const char* videoPrompt = "Now find the video frame where your hands meet";
    static constexpr const char* showInFileManagerText = "Show In Finder...";

    VideoPlayerView* playerView() const { return playerView_; }
    // The transparent layer over the movie that takes its clicks.
    QPushButton* movieShield() const { return shield_; }
    FrameVisualisation* frameStrip() const { return strip_; }
    QToolButton* resetButton() const { return reset_; }
    QLabel* prompt() const { return prompt_; }
    QLabel* result() const { return result_; }
    QPushButton* saveButton() const { return save_; }

    // Stores the total delay for a microphone and ends the calibration.
    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void buildMedia();
    void showMovieMenu(const QPoint& at);

    std::shared_ptr<DelayCalculator> delayCalculator_;
    QWidget* media_;
    VideoPlayerView* playerView_ = nullptr;
    QPushButton* shield_ = nullptr;
    FrameVisualisation* strip_ = nullptr;
    QToolButton* reset_;
    QLabel* prompt_;
    QLabel* result_;
    QPushButton* save_;
};

} // namespace vantle
