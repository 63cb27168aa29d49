// What ffprobe reads from a movie file: its streams' codecs, tags and frame sizes and the
// file's duration.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace vantle::test {

// A plain value filled by of(). What ffprobe does not report stays an empty string or zero, and a
// run without usable output gives a probe with no streams, so tests check for a stream before
// reading it.
struct MovieProbe {
    struct Stream {
        QString type;    // "video", "audio"
        QString codec;   // "hevc", "aac"
        QString tag;     // "hvc1", "mp4a"
        int width = 0;
        int height = 0;
        int sampleRate = 0;
    };
    QString format;   // ffprobe's format names, "mov,mp4,m4a,3gp,3g2,mj2" for MPEG-4
    double duration = 0;
    QList<Stream> streams;

    // Returns a pointer into this probe's own list, or null if no stream has the type. It is valid
    // while the probe lives and the list is unchanged, so keep the probe in a variable.
    const Stream* first(const QString& type) const
    {
        for (const Stream& s : streams)
            if (s.type == type) return &s;
        return nullptr;
    }

    static MovieProbe of(const QString& file)
    {
        QProcess process;
        process.start(QStringLiteral("ffprobe"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                       QStringLiteral("stream=codec_type,codec_name,codec_tag_string,width,height,sample_rate:"
                                      "format=format_name,duration"),
                       QStringLiteral("-of"), QStringLiteral("json"), file});
        // Blocks the caller for up to a minute.
        process.waitForFinished(60000);
        // Output that is not JSON gives an empty object, and the lookups below then fall back to
        // their defaults.
        const QJsonObject root = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        MovieProbe probe;
        for (const auto& value : root.value(QStringLiteral("streams")).toArray()) {
            const QJsonObject s = value.toObject();
            // The values must follow the order of Stream's fields. ffprobe writes width and height
            // as numbers but sample_rate as a string, and toInt() on a string value would give 0.
            probe.streams.push_back({s.value(QStringLiteral("codec_type")).toString(),
                                     s.value(QStringLiteral("codec_name")).toString(),
                                     s.value(QStringLiteral("codec_tag_string")).toString(),
                                     s.value(QStringLiteral("width")).toInt(), s.value(QStringLiteral("height")).toInt(),
                                     s.value(QStringLiteral("sample_rate")).toString().toInt()});
        }
        const QJsonObject format = root.value(QStringLiteral("format")).toObject();
        probe.format = format.value(QStringLiteral("format_name")).toString();
        // The duration is a string of seconds in the JSON too.
        probe.duration = format.value(QStringLiteral("duration")).toString().toDouble();
        return probe;
    }
};

} // namespace vantle::test
