// Movies made for a test with the ffmpeg command-line tool, in a temporary folder that
// goes with the object. The colour movie changes colour every 10 frames (30 frames per
// second, key frames 3 s apart), so a picture tells which third of a second it shows.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace vantle::test {

struct SegmentColour {
    const char* name;
    std::uint32_t rgb;
};

// Nine colours far apart in YUV, one per 10-frame segment.
inline constexpr std::array<SegmentColour, 9> movieSegmentColours{{
    {"red", 0xFF0000}, {"lime", 0x00FF00}, {"blue", 0x0000FF}, {"yellow", 0xFFFF00}, {"cyan", 0x00FFFF},
    {"magenta", 0xFF00FF}, {"white", 0xFFFFFF}, {"black", 0x000000}, {"gray", 0x808080},
}};

class GeneratedMovies {
public:
    QString path(const QString& name) const { return dir_.filePath(name); }

    // Runs ffmpeg with `arguments` writing `name`; false (with the tool's output in
    // `error`) when it failed.
    bool make(const QString& name, QStringList arguments, QString* error = nullptr) const
    {
        QProcess ffmpeg;
        arguments.prepend(QStringLiteral("-nostdin"));
        arguments.prepend(QStringLiteral("error"));
        arguments.prepend(QStringLiteral("-v"));
        arguments.prepend(QStringLiteral("-y"));
        arguments << path(name);
        ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
        const bool ok = ffmpeg.waitForFinished(120000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
                        ffmpeg.exitCode() == 0;
        if (!ok && error) *error = QString::fromUtf8(ffmpeg.readAllStandardError());
        return ok;
    }

    // 3 s of the nine colour segments at 320x240; with sound (a 440 Hz tone at
    // `sampleRate`) unless `sampleRate` is 0.
    bool makeColourMovie(const QString& name, int sampleRate = 48000, const QStringList& extra = {}) const
    {
        QStringList arguments;
        QString graph;
        int index = 0;
        for (const auto& colour : movieSegmentColours) {
            arguments << "-f" << "lavfi" << "-i"
                      << QStringLiteral("color=c=%1:s=320x240:r=30:d=0.3333333").arg(colour.name);
            graph += QStringLiteral("[%1:v]trim=end_frame=10,setpts=PTS-STARTPTS[v%1];").arg(index++);
        }
        for (int i = 0; i < index; ++i) graph += QStringLiteral("[v%1]").arg(i);
        graph += QStringLiteral("concat=n=%1:v=1:a=0[out]").arg(index);
        if (sampleRate > 0)
            arguments << "-f" << "lavfi" << "-i"
                      << QStringLiteral("sine=frequency=440:sample_rate=%1:duration=3").arg(sampleRate);
        arguments << "-filter_complex" << graph << "-map" << "[out]";
        if (sampleRate > 0) arguments << "-map" << QStringLiteral("%1:a").arg(index) << "-c:a" << "aac";
        arguments << "-c:v" << "mpeg4" << "-q:v" << "2" << "-g" << "90" << "-pix_fmt" << "yuv420p" << extra;
        return make(name, arguments);
    }

    // 2 s of a moving test pattern at 640x360 in H.264, without sound: enough that its
    // conversion writes some tens of kilobytes.
    bool makePatternMovie(const QString& name, QString* error = nullptr) const
    {
        return make(name, {"-f", "lavfi", "-i", "testsrc2=s=640x360:r=25:d=2", "-c:v", "libx264", "-pix_fmt", "yuv420p"},
                    error);
    }

    // Sound only.
    bool makeSoundOnly(const QString& name) const
    {
        return make(name, {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1", "-c:a", "aac"});
    }

    bool writeBytes(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

private:
    QTemporaryDir dir_;
};

// Whether the BGRA pixel (as 0xAARRGGBB) is within `tolerance` of the colour per channel.
inline bool colourNear(std::uint32_t argb, std::uint32_t rgb, int tolerance = 24)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((argb >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

} // namespace vantle::test
