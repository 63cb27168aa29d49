// One clap-test run measuring how much later a camera's picture arrives than the sound:
// it records a few seconds of the program output (the virtual camera and the virtual
// microphone) through a recorder into a private movie, finds the loudness of the sound
// for every video frame off the main thread, and holds the two marks the user sets. The
// current run is AppState::delayCalculator. State, player and marks change on the main
// thread; the analysis touches only the movie file. The movie is removed with the run.
#pragma once

#include "app/audio/AudioSourceSelection.h"
#include "app/shell/DelayCalculatorDelta.h"
#include "app/shell/DelayCalculatorFrameInfo.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class MoviePlayer;
class Recorder;

class DelayCalculator : public ObservableObject, public std::enable_shared_from_this<DelayCalculator> {
    Q_OBJECT
public:
    enum class State { idle, recording, recorded };
    using FrameInfo = DelayCalculatorFrameInfo;
    using Delta = DelayCalculatorDelta;

    // Video frames per second of the analysis.
    static constexpr std::int32_t FPS = 30;

    // How the run's recorder is made: one writing its movie to `outputPath`. The
    // recording service client plugs in here; until then runs stay idle.
    using RecorderMaker = std::function<std::shared_ptr<Recorder>(const QString& outputPath)>;
    static void setRecorderMaker(RecorderMaker maker);

    explicit DelayCalculator(AudioSourceSelection audioSourceSelection = {});
    ~DelayCalculator() override;

    // A muted player over the recorded movie, once the recording has finished.
    const std::shared_ptr<MoviePlayer>& player() const { return player_; }
    const std::shared_ptr<Recorder>& recorder() const { return recorder_; }
    // The movie of this run: "<new UUID>-calculate-delay.mov" in the instance's private folder.
    const QString& url() const { return url_; }
    Published<State> state{this, State::idle};
    Published<std::optional<std::vector<FrameInfo>>> frames{this};
    const std::shared_ptr<Delta>& delta() const { return delta_; }
    const AudioSourceSelection& audioSourceSelection() const { return audioSourceSelection_; }

    // Asks for a recording of `duration` seconds; the state follows the recorder's start
    // and stop. Main thread.
    void record(double duration);
    // The stop's completion: the state becomes recorded, the analysis starts, the player
    // opens. Main thread.
    void recordingFinished();

    // The frames of the movie at `path` with their loudness relative to the loudest one;
    // none when the movie cannot be read, is silent, or its sound has fewer than FPS
    // samples per second. Any thread.
    static std::optional<std::vector<FrameInfo>> analyse(const QString& path);
    // The mean absolute sample value of `channel` for each whole video frame of the
    // movie's sound, in frame order; none when the sound cannot be read. Any thread.
    static std::optional<std::vector<float>> frameEnergies(const QString& path, int channel);

signals:
    // The analysis has published `frames` (or found nothing to publish).
    void analysisFinished();

private:
    std::shared_ptr<MoviePlayer> player_;
    std::shared_ptr<Recorder> recorder_;
    QString url_;
    std::shared_ptr<Delta> delta_;
    AudioSourceSelection audioSourceSelection_;
};

} // namespace vantle
