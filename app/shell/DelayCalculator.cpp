#include "app/shell/DelayCalculator.h"

#include "app/shell/Recorder.h"
#include "platform/core/InstanceTemporaryFolder.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/media/AudioFileDecoder.h"
#include "platform/media/MoviePlayer.h"
#include "platform/media/MovieReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>

namespace vantle {

namespace {

DelayCalculator::RecorderMaker& recorderMaker()
{
    static DelayCalculator::RecorderMaker maker;
    return maker;
}

// The analysis runs here, off the main thread, one run after the other.
SerialQueue& analysisQueue()
{
    static auto* queue = new SerialQueue(QStringLiteral("Delay calculation"));
    return *queue;
}

QString newMoviePath()
{
    QString folder;
    try {
        folder = InstanceTemporaryFolder::subfolder(QStringLiteral("delay-calculation"));
    } catch (const std::exception& error) {
        logLine(QStringLiteral("No private folder for the delay calculation: ") + QString::fromUtf8(error.what()));
    }
    return QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                                 QStringLiteral("-calculate-delay.mov"));
}

} // namespace

void DelayCalculator::setRecorderMaker(RecorderMaker maker) { recorderMaker() = std::move(maker); }

DelayCalculator::DelayCalculator(AudioSourceSelection audioSourceSelection)
    : url_(newMoviePath()), delta_(std::make_shared<Delta>()), audioSourceSelection_(std::move(audioSourceSelection))
{
}

DelayCalculator::~DelayCalculator()
{
    // The movie holds the user's face and voice: it goes with the run (the player lets go first).
    player_.reset();
    QFile::remove(url_);
    const QFileInfo movie(url_);
    QFile::remove(movie.dir().filePath(movie.completeBaseName() + QStringLiteral(".txt")));
}

void DelayCalculator::record(double duration)
{
    logLine(QStringLiteral("url for delay calculator video ") + url_);
    if (!recorderMaker()) {
        logLine(QStringLiteral("No recorder for the delay calculation: it stays idle"));
        return;
    }
    auto recorder = recorderMaker()(url_);
    if (!recorder) return;
    recorder_ = recorder;
    const std::weak_ptr<DelayCalculator> weakSelf = weak_from_this();
    std::weak_ptr<Recorder> weakRecorder = recorder;
    recorder->startRecording([weakSelf, weakRecorder, duration] {
        const auto self = weakSelf.lock();
        const auto started = weakRecorder.lock();
        // A start that failed or that this run no longer waits for changes nothing.
        if (!self || !started || self->recorder_ != started || !started->isRecording()) return;
        self->state = State::recording;
        // The scheduled stop keeps the recorder alive, not the run: a run dropped meanwhile
        // still ends its recording, and its completion then does nothing.
        MainQueue::asyncAfter(int(std::lround(duration * 1000)), [weakSelf, started] {
            started->finishRecording([weakSelf, started] {
                if (const auto run = weakSelf.lock()) run->recordingFinished();
            });
        });
    });
}

void DelayCalculator::recordingFinished()
{
    state = State::recorded;
    const QString path = url_;
    QPointer<DelayCalculator> self(this);
    analysisQueue().async([path, self] {
        auto frames = analyse(path);
        MainQueue::async([self, frames = std::move(frames)]() mutable {
            if (!self) return;
            if (frames) self->frames = std::move(frames);
            emit self->analysisFinished();
        });
    });
    recorder_.reset();
    try {
        player_ = MoviePlayer::open(url_, false);
    } catch (const MovieError& error) {
        logLine(QStringLiteral("The delay calculation movie cannot be played: ") + QString::fromUtf8(error.what()));
    }
    emit willChange();
    emit changed();
}

std::optional<std::vector<DelayCalculator::FrameInfo>> DelayCalculator::analyse(const QString& path)
{
    std::optional<double> duration;
    try {
        duration = MovieReader::open(path, false)->info().duration;
    } catch (const MovieError&) {
        return std::nullopt;
    }
    if (!duration || !std::isfinite(*duration) || *duration < 0) return std::nullopt;
    const auto frameCount = std::int64_t(*duration * FPS);
    const auto energies = frameEnergies(path, 0);
    if (!energies) return std::nullopt;
    const float loudest = std::accumulate(energies->begin(), energies->end(), 0.0f,
                                          [](float m, float e) { return std::max(m, e); });
    if (!(loudest > 0)) return std::nullopt;
    std::vector<FrameInfo> frames;
    const auto usable = std::int64_t(energies->size()) - 1;
    for (std::int64_t i = 0; i < frameCount && i < usable; ++i)
        frames.push_back({MediaTime{i, FPS, MediaTime::Valid, 0}, (*energies)[std::size_t(i)] / loudest});
    return frames;
}

std::optional<std::vector<float>> DelayCalculator::frameEnergies(const QString& path, int channel)
{
    std::string error;
    const auto decoder = AudioFileDecoder::open(QFile::encodeName(path).toStdString(), &error);
    if (!decoder || channel < 0 || channel >= decoder->channels()) return std::nullopt;
    const long perFrame = long(decoder->sampleRate() / FPS);
    // Fewer samples a second than frames: no frame has a sound of its own.
    if (perFrame <= 0) return std::nullopt;
    std::vector<std::vector<float>> buffer(std::size_t(decoder->channels()));
    for (auto& plane : buffer) plane.resize(std::size_t(perFrame));
    std::vector<float*> planes;
    for (auto& plane : buffer) planes.push_back(plane.data());

    // One video frame's samples at a time into one reused buffer, read straight through:
    // the samples after the last whole frame are left out.
    std::vector<float> energies;
    for (;;) {
        long filled = 0;
        while (filled < perFrame) {
            std::vector<float*> at;
            for (float* plane : planes) at.push_back(plane + filled);
            const long got = decoder->read(at.data(), perFrame - filled);
            if (got <= 0) break;
            filled += got;
        }
        if (filled < perFrame) break;
        float sum = 0;
        for (float sample : buffer[std::size_t(channel)]) sum += std::fabs(sample);
        energies.push_back(sum / float(perFrame));
    }
    return energies;
}

} // namespace vantle
