#include "app/shell/DelayAnalysis.h"

#include "platform/media/AudioFileDecoder.h"
#include "platform/media/MovieReader.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vantle {

std::optional<std::vector<DelayCalculatorFrameInfo>> DelayAnalysis::frames(const std::string& path, std::int32_t fps)
{
    std::optional<double> duration;
    try {
        duration = MovieReader::open(QFile::decodeName(QByteArray::fromStdString(path)), false)->info().duration;
    } catch (const MovieError&) {
        return std::nullopt;
    }
    if (!duration || !std::isfinite(*duration) || *duration < 0) return std::nullopt;
    // Compared as a double: a broken file may claim any duration.
    const double frameCount = std::floor(*duration * fps);
    const auto energies = frameEnergies(path, 0, fps);
    if (!energies) return std::nullopt;
    const float loudest = std::accumulate(energies->begin(), energies->end(), 0.0f,
                                          [](float m, float e) { return std::max(m, e); });
    if (!(loudest > 0)) return std::nullopt;
    std::vector<DelayCalculatorFrameInfo> frames;
    const auto usable = std::int64_t(energies->size()) - 1;
    for (std::int64_t i = 0; double(i) < frameCount && i < usable; ++i)
        frames.push_back({MediaTime{i, fps, MediaTime::Valid, 0}, (*energies)[std::size_t(i)] / loudest});
    return frames;
}

std::optional<std::vector<float>> DelayAnalysis::frameEnergies(const std::string& path, int channel, std::int32_t fps)
{
    std::string error;
    const auto decoder = AudioFileDecoder::open(path, &error);
    if (!decoder || channel < 0 || channel >= decoder->channels()) return std::nullopt;
    const long perFrame = long(decoder->sampleRate() / fps);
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
