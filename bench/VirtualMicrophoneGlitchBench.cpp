// Whether the virtual microphone loses audio under load. On a private PipeWire (as the
// tests start one, on a runtime folder of its own) a stand-in microphone plays a 440 Hz
// sine; the audio model takes it as its microphone input, as the program does, and the
// microphone's node and the virtual microphone are recorded side by side with pw-record
// while a busy loop runs on every core the benchmark may use. Each recording is searched
// for what a sine cannot do: dropouts (runs of at least 8 samples below 1 % of the
// amplitude) and steps (a sample-to-sample change steeper than the sine's steepest, with a
// margin). What the virtual microphone shows beyond the microphone's own recording was
// lost or bent on the way through the engine; the engine's own overrun, underrun, drift
// skip and missed cycle counts are printed beside them.
//
//   taskset -c 8-11 build/bench/bench_VirtualMicrophoneGlitchBench [--seconds=60] [--loops-per-core=1] [--keep=FOLDER]
// (--loops-per-core=0: no load; --keep copies the two recordings into FOLDER)
#include "app/audio/AudioRouter.h"
#include "app/audio/AudioState.h"
#include "app/audio/AvailableAudioInputDevice.h"
#include "app/audio/VirtualMic.h"
#include "Features/Audio/AEModules/VKMixableChannelModule.h"
#include "app/audio/engine/LUFSMeter.h"
#include "tests/support/AudioSession.h"
#include "tests/support/AudioToneSource.h"
#include "tests/support/WavData.h"

#if __has_include("app/audio/engine/AEAudioGlitchCounts.h")
#include "app/audio/engine/AEAudioGlitchCounts.h"
#define VANTLE_HAS_GLITCH_COUNTS 1
#endif

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include <pthread.h>
#include <sched.h>

using namespace vantle;

namespace {

constexpr double rate = 48000;
constexpr double hertz = 440;
constexpr float toneAmplitude = 0.5f;
const QString microphone = QStringLiteral("bench-tone-mic");
const QString virtualMic = QString::fromLatin1(VirtualMic::defaultDeviceUID);

// `perCore` busy loops pinned to each core of this process's affinity set, until destroyed.
class BusyLoops {
public:
    explicit BusyLoops(int perCore)
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        sched_getaffinity(0, sizeof set, &set);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (!CPU_ISSET(cpu, &set)) continue;
            cores_.push_back(cpu);
            for (int n = 0; n < perCore; ++n) threads_.emplace_back([this, cpu] { spin(cpu); });
        }
    }
    ~BusyLoops()
    {
        stop_ = true;
        for (auto& thread : threads_) thread.join();
    }
    QString cores() const
    {
        QStringList names;
        for (int cpu : cores_) names << QString::number(cpu);
        return names.join(QLatin1Char(','));
    }

private:
    void spin(int cpu)
    {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        pthread_setaffinity_np(pthread_self(), sizeof one, &one);
        while (!stop_.load(std::memory_order_relaxed)) {
        }
    }

    std::atomic<bool> stop_{false};
    std::vector<int> cores_;
    std::vector<std::thread> threads_;
};

// The left channel of a float WAV file as pw-record writes it (interleaved stereo).
std::vector<float> leftChannel(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    const QByteArrayView data = test::wavData(bytes);
    std::vector<float> left;
    for (qsizetype i = 0; i + 8 <= data.size(); i += 8) {
        float value = 0;
        std::memcpy(&value, data.data() + i, 4);
        left.push_back(value);
    }
    return left;
}

struct Glitches {
    double seconds = 0;
    double amplitude = 0;
    int dropouts = 0;
    qsizetype droppedSamples = 0;
    int steps = 0;
};

// What a sine of constant amplitude cannot do, from its first sound to 0.1 s before its end.
Glitches glitchesOf(const std::vector<float>& samples)
{
    Glitches found;
    // The amplitude: the median of the loudest sample of each 10 ms that holds sound.
    std::vector<float> peaks;
    for (size_t start = 0; start + 480 <= samples.size(); start += 480) {
        float peak = 0;
        for (size_t i = start; i < start + 480; ++i) peak = std::max(peak, std::fabs(samples[i]));
        if (peak > 0.05f) peaks.push_back(peak);
    }
    if (peaks.empty()) return found;
    std::nth_element(peaks.begin(), peaks.begin() + qsizetype(peaks.size() / 2), peaks.end());
    const double amplitude = found.amplitude = peaks[peaks.size() / 2];

    size_t first = 0;
    while (first < samples.size() && std::fabs(samples[first]) < 0.5 * amplitude) ++first;
    first += size_t(0.1 * rate);
    const size_t end = samples.size() > size_t(0.1 * rate) ? samples.size() - size_t(0.1 * rate) : 0;
    if (first >= end) return found;
    found.seconds = double(end - first) / rate;

    const double quiet = 0.01 * amplitude;
    const double steepest = 2 * M_PI * hertz / rate * amplitude;
    const double stepBound = 1.5 * steepest + 0.002;
    qsizetype run = 0;
    size_t lastStep = 0;
    for (size_t i = first; i < end; ++i) {
        if (std::fabs(samples[i]) < quiet) {
            ++run;
        } else {
            if (run >= 8) {
                ++found.dropouts;
                found.droppedSamples += run;
            }
            run = 0;
        }
        // A step lasting several samples is one step.
        if (std::fabs(samples[i] - samples[i - 1]) > stepBound) {
            if (found.steps == 0 || i > lastStep + 8) ++found.steps;
            lastStep = i;
        }
    }
    if (run >= 8) {
        ++found.dropouts;
        found.droppedSamples += run;
    }
    return found;
}

void print(const char* name, const Glitches& g)
{
    std::printf("%-20s %6.1f s  amplitude %.3f  dropouts %d (%lld samples)  steps %d\n", name, g.seconds, g.amplitude,
                g.dropouts, static_cast<long long>(g.droppedSamples), g.steps);
}

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int fail(const char* why)
{
    std::fprintf(stderr, "VirtualMicrophoneGlitchBench: %s\n", why);
    return 1;
}

// The audio model's input entry of the microphone, once listed.
std::shared_ptr<AvailableAudioInputDevice> entry(const QString& uid)
{
    std::shared_ptr<AvailableAudioInputDevice> found;
    test::spinUntil([&] {
        for (const auto& e : AudioState::shared().availableInputDevices.get())
            if (e->id() == uid) found = e;
        return found != nullptr;
    }, 20000);
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("VANTLE_DEFAULTS_FILE", home.filePath(QStringLiteral("defaults.json")).toLocal8Bit());
    QGuiApplication app(argc, argv);
    int seconds = 60;
    int loopsPerCore = 1;
    QString keep;
    for (const QString& argument : app.arguments().mid(1)) {
        if (argument.startsWith(QStringLiteral("--seconds="))) seconds = argument.mid(10).toInt();
        else if (argument.startsWith(QStringLiteral("--loops-per-core="))) loopsPerCore = argument.mid(17).toInt();
        else if (argument.startsWith(QStringLiteral("--keep="))) keep = argument.mid(7);
        else return fail("usage: bench_VirtualMicrophoneGlitchBench [--seconds=60] [--loops-per-core=1] [--keep=FOLDER]");
    }

    test::AudioSession session;
    const test::Readiness readiness = session.start();
    if (!readiness.ready()) return fail(qPrintable(readiness.missing + readiness.failure));
    test::AudioToneSource tone(microphone, hertz, toneAmplitude, 2, rate, QStringLiteral("Bench Tone Mic"));
    if (!tone.start() || !session.waitForNode(microphone)) return fail("the stand-in microphone did not start");

    // The engine takes the stored microphone as its input; selecting it makes it the mix's.
    AudioState& audio = AudioState::shared();
    audio.preferredAudioSourceIdentifier.set(microphone);
    audio.setUp();
    if (!session.waitForNode(virtualMic, true, 20000)) return fail("the virtual microphone was not published");
    const auto mic = entry(microphone);
    if (!mic) return fail("the audio model does not list the stand-in microphone");
    audio.setSelectedSource(AudioSourceSelection::device(mic));
    if (!test::spinUntil([&] { return mic->audioRouter() && mic->audioRouter()->channelModule(); }, 20000))
        return fail("the microphone has no channel in the mix");
    mic->audioRouter()->setOutputVolume(1.0);
    const auto channel = mic->audioRouter()->channelModule();
    if (!test::spinUntil([&] { return channel->lufsMeter().momentary() > -70.0f; }, 20000))
        return fail("the microphone's channel hears nothing");

    std::unique_ptr<BusyLoops> loops;
    if (loopsPerCore > 0) loops = std::make_unique<BusyLoops>(loopsPerCore);
    const QStringList format{QStringLiteral("--rate"), QStringLiteral("48000"), QStringLiteral("--channels"),
                             QStringLiteral("2"), QStringLiteral("--format"), QStringLiteral("f32")};
    const QString sourcePath = session.path(QStringLiteral("source.wav"));
    const QString micPath = session.path(QStringLiteral("virtual-mic.wav"));
    auto sourceRecorder = session.launch(QStringLiteral("pw-record"),
                                         QStringList{QStringLiteral("--target"), microphone} + format + QStringList{sourcePath});
    auto micRecorder = session.launch(QStringLiteral("pw-record"),
                                      QStringList{QStringLiteral("--target"), virtualMic} + format + QStringList{micPath});
    // Both recorders linked and writing (slow to start on a loaded machine), then the span.
    const qint64 started = 44 + 48000 * 8 / 2;
    if (!test::spinUntil([&] { return QFileInfo(sourcePath).size() > started && QFileInfo(micPath).size() > started; },
                         30000))
        return fail("pw-record did not start recording");
#ifdef VANTLE_HAS_GLITCH_COUNTS
    const std::uint64_t overruns = AEAudioGlitches.inputOverruns.load(), underruns = AEAudioGlitches.inputUnderruns.load(),
                        skips = AEAudioGlitches.driftSkips.load(), inputMissed = AEAudioGlitches.inputCyclesMissed.load(),
                        outputMissed = AEAudioGlitches.outputCyclesMissed.load();
#endif
    wait(seconds * 1000);
    test::AudioSession::end(sourceRecorder.get());
    test::AudioSession::end(micRecorder.get());
#ifdef VANTLE_HAS_GLITCH_COUNTS
    const std::uint64_t overrunsDuring = AEAudioGlitches.inputOverruns.load() - overruns,
                        underrunsDuring = AEAudioGlitches.inputUnderruns.load() - underruns,
                        skipsDuring = AEAudioGlitches.driftSkips.load() - skips,
                        inputMissedDuring = AEAudioGlitches.inputCyclesMissed.load() - inputMissed,
                        outputMissedDuring = AEAudioGlitches.outputCyclesMissed.load() - outputMissed;
#endif
    const QString cores = loops ? loops->cores() : QString();
    loops.reset();

    QFile loadAverage(QStringLiteral("/proc/loadavg"));
    loadAverage.open(QIODevice::ReadOnly);
    const QString busy = QStringLiteral("%1 busy loop(s) on each of cores %2").arg(loopsPerCore).arg(cores);
    std::printf("load: %s; machine load average %s", loopsPerCore > 0 ? qPrintable(busy) : "none",
                loadAverage.readAll().constData());
    if (!keep.isEmpty()) {
        for (const auto& [from, name] : {std::pair{sourcePath, QStringLiteral("/source.wav")},
                                         std::pair{micPath, QStringLiteral("/virtual-mic.wav")}}) {
            QFile::remove(keep + name);
            QFile::copy(from, keep + name);
        }
    }
    print("source", glitchesOf(leftChannel(sourcePath)));
    print("virtual microphone", glitchesOf(leftChannel(micPath)));
#ifdef VANTLE_HAS_GLITCH_COUNTS
    std::printf("engine: input overruns %llu  input underruns %llu  drift skips %llu  missed cycles: input %llu, "
                "output %llu\n",
                static_cast<unsigned long long>(overrunsDuring), static_cast<unsigned long long>(underrunsDuring),
                static_cast<unsigned long long>(skipsDuring), static_cast<unsigned long long>(inputMissedDuring),
                static_cast<unsigned long long>(outputMissedDuring));
#else
    std::printf("engine: keeps no overrun or underrun count\n");
#endif
    return 0;
}
