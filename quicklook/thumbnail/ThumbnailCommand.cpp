/*
 * Works in stages, each of which must succeed before the next: parse checks the arguments without
 * opening a file, ThumbnailProvider draws a square picture, the picture is encoded in memory, and
 * only then is the output written. run stops at the first failure with one line on standard error
 * and that stage's status.
 */
#include "quicklook/thumbnail/ThumbnailCommand.h"

#include "platform/core/AtomicFile.h"
#include "quicklook/thumbnail/ThumbnailProvider.h"

#include <QBuffer>
#include <QUrl>

#include <cstdio>
#include <exception>

namespace vantle {

namespace {

void complain(const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); }

} // namespace

std::optional<ThumbnailCommand::Arguments> ThumbnailCommand::parse(const QStringList& arguments)
{
    if (arguments.size() != 4 || arguments[0] != QLatin1String("-s")) return std::nullopt;
    bool ok = false;
    // toInt takes the whole string or fails, so "128px" is refused, as are 0 and 4097.
    const int size = arguments[1].toInt(&ok);
    if (!ok || size < 1 || size > largestSize) return std::nullopt;
    Arguments parsed{size, arguments[2], arguments[3]};
    // A plain path is used as it stands, while a URI has its percent codes decoded, %20 to a space
    // for instance.
    if (parsed.input.startsWith(QLatin1String("file:"))) {
        const QUrl url(parsed.input);
        // A file on another host is not ours to read.
        const bool here = url.host().isEmpty() || url.host() == QLatin1String("localhost");
        if (!url.isLocalFile() || !here) return std::nullopt;
        parsed.input = url.toLocalFile();
    }
    // Tested after the conversion, because a URI can also yield an empty path.
    if (parsed.input.isEmpty() || parsed.output.isEmpty()) return std::nullopt;
    return parsed;
}

int ThumbnailCommand::run(const QStringList& arguments)
{
    const auto parsed = parse(arguments);
    if (!parsed) {
        complain(QStringLiteral("usage: vantle-kestrune-thumbnailer -s SIZE INPUT OUTPUT"));
        return 2;
    }
    const auto picture = ThumbnailProvider::drawThumbnail(parsed->input, QSize(parsed->size, parsed->size));
    if (!picture) {
        complain(QStringLiteral("no thumbnail for %1: not a readable script document").arg(parsed->input));
        return 1;
    }
    // Encoding into memory first means a picture that fails to encode never reaches the output
    // path.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture->save(&buffer, "PNG")) {
        complain(QStringLiteral("no thumbnail for %1: the picture does not encode").arg(parsed->input));
        return 1;
    }
    try {
        writeFileAtomically(parsed->output, png);
    } catch (const std::exception& error) {
        complain(QString::fromUtf8(error.what()));
        return 1;
    }
    return 0;
}

} // namespace vantle
