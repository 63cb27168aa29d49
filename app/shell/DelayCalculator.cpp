#include "app/shell/DelayCalculator.h"

#include "app/shell/DelayAnalysis.h"
#include "app/shell/Recorder.h"
#include "platform/core/InstanceTemporaryFolder.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/media/MoviePlayer.h"
#include "platform/media/MovieReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>

#include <cmath>
#include <exception>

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
            // The completion holds neither: a recorder keeping it would keep itself.
            started->finishRecording([weakSelf] {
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
    return DelayAnalysis::frames(QFile::encodeName(path).toStdString(), FPS);
}

std::optional<std::vector<float>> DelayCalculator::frameEnergies(const QString& path, int channel)
{
    return DelayAnalysis::frameEnergies(QFile::encodeName(path).toStdString(), channel, FPS);
}

} // namespace vantle
