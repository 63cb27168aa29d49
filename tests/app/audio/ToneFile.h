// A short quiet tone written as a WAVE file, for tests that play music through the engine.
#pragma once

#include "app/audio/engine/AEAudioFile.h"

#include <QFile>
#include <QString>

#include <cmath>
#include <vector>

namespace vantle::test {

// Writes `seconds` of a 48 kHz stereo tone to "<folder>/tone.wav"; returns the file's
// bytes (empty when it could not be written).
inline QByteArray toneFile(const QString& folder, double seconds = 1.0)
{
    const QString path = folder + QStringLiteral("/tone.wav");
    AEAudioFileError error;
    auto file = AEAudioFileCreateForWriting(path.toStdString(), int(AEAudioFileType::WAVInt16), 48000, 2, &error);
    if (!file) return {};
    std::vector<float> left(size_t(seconds * 48000)), right(left.size());
    for (size_t i = 0; i < left.size(); ++i) left[i] = right[i] = 0.1f * float(std::sin(double(i) * 0.05));
    AudioBufferListStorage<2> list;
    list.mNumberBuffers = 2;
    list.mBuffers[0] = {1, uint32_t(left.size() * sizeof(float)), left.data()};
    list.mBuffers[1] = {1, uint32_t(right.size() * sizeof(float)), right.data()};
    if (file->write(list.list(), uint32_t(left.size())) != 0 || file->close() != 0) return {};
    QFile written(path);
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

} // namespace vantle::test
