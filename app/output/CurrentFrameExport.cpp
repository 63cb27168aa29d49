/*
 * Both exports start from currentFrameImage(), which fetches one frame and turns it into an image,
 * and both encode it in memory through encoded(). The copy offers several formats at once, while
 * the save needs the PNG and gives up without it. Frame source, folder and clock are fixed at
 * construction.
 */
#include "app/output/CurrentFrameExport.h"

#include "app/output/ProgramFrameTap.h"
#include "platform/core/Log.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLocale>
#include <QMimeData>
#include <QSaveFile>
#include <QStandardPaths>

namespace vantle {

namespace {

// An empty array means the encoding failed, for instance because no plugin writes that format;
// callers test for it.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) return {};
    return data;
}

} // namespace

CurrentFrameExport::CurrentFrameExport(Frame frame, QString desktop, Now now)
    : frame_(std::move(frame)), desktop_(std::move(desktop)), now_(std::move(now))
{
    // The default asks the tap anew at each export, so nothing is held between calls.
    if (!frame_) frame_ = [] { return ProgramFrameTap::shared().newestFrame(); };
    if (desktop_.isEmpty()) desktop_ = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!now_) now_ = [] { return QDateTime::currentDateTime(); };
}

std::optional<QImage> CurrentFrameExport::currentFrameImage() const
{
    // One reference, taken once: a frame rendered meanwhile does not change the export.
    const PixelBufferRef frame = frame_();
    // A missing frame and one in another pixel format end the same way, as no image.
    if (!frame || frame->format() != PixelFormat::BGRA) return std::nullopt;
    QImage image = frame->toImage();
    if (image.isNull()) return std::nullopt;
    return image;
}

bool CurrentFrameExport::copyCurrentFrame() const
{
    const std::optional<QImage> image = currentFrameImage();
    if (!image) return false;
    auto* data = new QMimeData;
    // Replaces everything on the clipboard.
    const QByteArray tiff = encoded(*image, "tiff");
    // A format that fails to encode is left out; the plain image set below is still offered, so
    // the copy goes ahead.
    if (!tiff.isEmpty()) data->setData(QStringLiteral("image/tiff"), tiff);
    const QByteArray png = encoded(*image, "png");
    if (!png.isEmpty()) data->setData(QStringLiteral("image/png"), png);
    data->setImageData(*image);
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

QString CurrentFrameExport::fileNameFor(const QDateTime& time) const
{
    // The time stops at whole seconds, so two saves within one second share a name and the later
    // replaces the earlier.
    return QStringLiteral("Vantle Frame - ") + QLocale().toString(time, QStringLiteral("yyyy-MM-dd HH-mm-ss")) +
           QStringLiteral(".png");
}

std::optional<QString> CurrentFrameExport::saveCurrentFrame() const
{
    const std::optional<QImage> image = currentFrameImage();
    if (!image) return std::nullopt;
    const QByteArray png = encoded(*image, "png");
    if (png.isEmpty()) return std::nullopt;
    const QString path = QDir(desktop_).filePath(fileNameFor(now_()));
    // Written beside and renamed over: a file of the same name is replaced whole or
    // left as it was.
    QSaveFile file(path);
    // The order matters: commit() runs only after a complete write. If an earlier step fails,
    // QSaveFile discards its temporary file on destruction.
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit()) {
        logLine(QStringLiteral("Hit error writing ") + path + QStringLiteral(": ") + file.errorString());
        return std::nullopt;
    }
    return path;
}

} // namespace vantle
