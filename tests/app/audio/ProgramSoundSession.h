// The audio model's tests on a private PipeWire: stand-in microphones (a node playing a
// full-scale 440 Hz sine, or a silent one), and recordings of any node with pw-record,
// measured in dB below full scale.
#pragma once

#include "tests/support/AudioSession.h"
#include "tests/support/AudioToneSource.h"
#include "tests/support/WavData.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace vantle::test {

class ProgramSoundSession : public AudioSession {
public:
    // A microphone playing a sine of amplitude 1; there until removeDevice().
    bool addTone(const QString& name, const QString& description)
    {
        auto tone = std::make_unique<AudioToneSource>(name, 440, 1.0f, 2, 48000, description);
        if (!tone->start()) return false;
        tones_[name] = std::move(tone);
        return waitForNode(name);
    }
    // Takes a tone microphone or any other stand-in device away.
    bool removeDevice(const QString& name)
    {
        if (tones_.erase(name) == 0) return AudioSession::removeDevice(name);
        return waitForNode(name, false);
    }

    // Interleaved stereo samples (-1...1) of `milliseconds` recorded from the node.
    std::vector<float> record(const QString& node, int milliseconds)
    {
        const QString file = path(QStringLiteral("recording-%1.wav").arg(++recordings_));
        auto recorder = launch(QStringLiteral("pw-record"),
                               {QStringLiteral("--target"), node, QStringLiteral("--rate"), QStringLiteral("48000"),
                                QStringLiteral("--channels"), QStringLiteral("2"), QStringLiteral("--format"),
                                QStringLiteral("s16"), file});
        // pw-record can take seconds to start and be linked on a busy machine: the
        // recording lasts until the file holds `milliseconds` of sound, not that long
        // from the launch.
        const qint64 wanted = 44 + qint64(milliseconds) * 48 * 2 * 2;
        spinUntil([&] { return QFileInfo(file).size() >= wanted; }, milliseconds + 20000);
        end(recorder.get());
        return samplesOf(file);
    }

    // The RMS level of the samples after `skipSeconds`, in dBFS; -200 for silence, and
    // not a number when nothing was recorded after them (never mistaken for silence).
    static double levelDb(const std::vector<float>& samples, double skipSeconds = 1.0)
    {
        const size_t skip = std::min(samples.size(), size_t(skipSeconds * 48000 * 2));
        double sum = 0;
        for (size_t i = skip; i < samples.size(); ++i) sum += double(samples[i]) * samples[i];
        const size_t n = samples.size() - skip;
        if (n == 0) return std::nan("");
        if (sum == 0) return -200;
        return 10 * std::log10(sum / double(n));
    }

private:
    static std::vector<float> samplesOf(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QByteArray bytes = f.readAll();
        const QByteArrayView data = wavData(bytes);
        std::vector<float> out;
        for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
            std::int16_t s = 0;
            std::memcpy(&s, data.data() + i, 2);
            out.push_back(float(s) / 32768.0f);
        }
        return out;
    }

    std::map<QString, std::unique_ptr<AudioToneSource>> tones_;
    int recordings_ = 0;
};

} // namespace vantle::test
