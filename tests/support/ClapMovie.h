// Clap-test recordings made for tests: a black picture that flashes white and a silent
// sound with a short click, the flash a chosen time after the click, either once or once
// a second. Written by the ffmpeg program as a movie (H.264 and AAC), or as raw BGRx
// frames plus a WAV for a GStreamer pipeline to publish live. The flash is found again by
// decoding the picture.
#pragma once

#include "platform/media/MovieReader.h"
#include "platform/media/PixelBuffer.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cmath>
#include <optional>

namespace vantle::test {

struct ClapMovie {
    double duration = 3.0;
    double clickAt = 1.0;       // seconds
    double flashDelay = 0.12;   // the picture's flash comes this much later
    double period = 0;          // 0: one clap; else one every `period` seconds
    // With a period: the flash of every second clap (the odd ones) comes this much after
    // its click instead, so that one clip holds two known offsets.
    std::optional<double> oddFlashDelay;
    int width = 64;
    int height = 48;

    static constexpr int frameRate = 30;

    // The ffmpeg expression that is true while `t` lies in a click (or flash) of `length`.
    QString during(double start, double length) const
    {
        const QString phase = period > 0 ? QStringLiteral("mod(t,%1)").arg(period) : QStringLiteral("t");
        return QStringLiteral("between(%1,%2,%3)").arg(phase).arg(start, 0, 'f', 4).arg(start + length, 0, 'f', 4);
    }
    // The ffmpeg expression that is true while the picture flashes.
    QString flashing() const
    {
        const QString even = during(clickAt + flashDelay, 0.1);
        if (!oddFlashDelay || period <= 0) return even;
        return QStringLiteral("if(mod(floor(t/%1),2),%2,%3)").arg(period).arg(during(clickAt + *oddFlashDelay, 0.1), even);
    }
    QStringList sources() const
    {
        const QString size = QStringLiteral("%1x%2").arg(width).arg(height);
        return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("color=c=black:s=%1:r=%2:d=%3,drawbox=c=white:t=fill:enable='%4'")
                    .arg(size).arg(frameRate).arg(duration).arg(flashing()),
                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("aevalsrc='if(%1,0.8*sin(2*PI*1500*t),0)':s=48000:d=%2").arg(during(clickAt, 0.006)).arg(duration)};
    }
    static bool ffmpeg(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + arguments);
        return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    // A QuickTime movie with both tracks, or with a silent sound when `silent`.
    bool writeMovie(const QString& path, bool silent = false) const
    {
        QStringList arguments = sources();
        if (silent) arguments[arguments.size() - 1] = QStringLiteral("aevalsrc=0:s=48000:d=%1").arg(duration);
        return ffmpeg(arguments + QStringList{QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"),
                                              QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                                              QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"), path});
    }
    // Raw BGRx frames (for rawvideoparse) and a float WAV of the same length.
    bool writeRaw(const QString& videoPath, const QString& wavPath) const
    {
        return ffmpeg(sources() + QStringList{QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
                                              QStringLiteral("-pix_fmt"), QStringLiteral("bgr0"), videoPath, QStringLiteral("-map"),
                                              QStringLiteral("1:a"), QStringLiteral("-c:a"), QStringLiteral("pcm_f32le"), wavPath});
    }

    // The index (at frameRate) of the first frame showing a bright picture that starts at
    // or after `from` seconds.
    static std::optional<int> firstFlashFrame(const QString& path, double from = 0)
    {
        const auto reader = MovieReader::open(path, false);
        for (;;) {
            const MovieReader::Item item = reader->next();
            if (item.kind == MovieReader::Item::Kind::End) return std::nullopt;
            if (item.kind != MovieReader::Item::Kind::Video || !item.frame || item.seconds + 1e-6 < from) continue;
            const QImage picture = item.frame->toImage();
            if (picture.isNull()) continue;
            const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() / 2);
            // The first frame of the analysis grid that shows it (a picture shows from its start on).
            if (middle.lightness() > 200) return int(std::ceil(item.seconds * frameRate - 1e-6));
        }
    }
};

} // namespace vantle::test
