/*
 * Finds, downloads and caches the artwork that belongs to the user's choice for a device. A
 * listing passes from the network through decodeListing and setRemoteFrames into remoteFrames; a
 * choice stored in the defaults is a sha, which is then looked up there. Asking for an image tries
 * the images in memory first, then the cache file, then the download address of the entry. Both of
 * the latter end in deliver, which decodes the bytes and publishes the result on the main queue.
 * An image can be loaded through a choice once the listing is there, so loadRemoteFramesIfNeeded
 * has to come first.
 */
#include "app/sources/DeviceFrameCatalogue.h"

#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace vantle {

const QString DeviceFrameCatalogue::hostKey = QStringLiteral("device-frames-api-host");

namespace {

// Followed by the device's name, this makes the defaults key whose text value is the sha of the
// chosen entry.
const QString choiceKeyPrefix = QStringLiteral("frame-for-");

// Reads the reply's body while it stays under `cap` bytes; aborts it otherwise.
void capReply(QNetworkReply* reply, qint64 cap)
{
    // The total is -1 while the server names no length, so the bytes received are checked as well.
    // An abort still emits finished, with an error set, and the handlers below then drop the
    // reply.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, cap](qint64 received, qint64 total) {
        if (received > cap || total > cap) reply->abort();
    });
}

} // namespace

DeviceFrameCatalogue::DeviceFrameCatalogue(QObject* parent)
    : ObservableObject(parent), network_(new QNetworkAccessManager(this))
{
}

DeviceFrameCatalogue::~DeviceFrameCatalogue() = default;

QUrl DeviceFrameCatalogue::frameitURL() const
{
    // Trailing slashes go because the path added below begins with one: a host ending in two
    // slashes loses both.
    QString host = Defaults::standard().stringValue(hostKey, QStringLiteral("https://api.github.com"));
    while (host.endsWith(QLatin1Char('/'))) host.chop(1);
    return QUrl(host + QStringLiteral("/repos/fastlane/frameit-frames/contents/latest"));
}

QNetworkReply* DeviceFrameCatalogue::get(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("VantleKestrune"));
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // In milliseconds: a transfer that stands still for 30 seconds is aborted and finishes with an
    // error.
    request.setTransferTimeout(30000);
    return network_->get(request);
}

void DeviceFrameCatalogue::loadRemoteFramesIfNeeded()
{
    // A failed fetch leaves the list empty, so a later call tries again; loading_ keeps a second
    // request from starting while one is under way.
    if (!remoteFrames.get().empty() || loading_) return;
    loading_ = true;
    QNetworkReply* reply = get(frameitURL());
    capReply(reply, maximumListingBytes);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // Cleared before the error check, otherwise one failed fetch would block later ones.
        loading_ = false;
        if (reply->error() != QNetworkReply::NoError) return;   // silently: nothing published
        if (auto frames = decodeListing(reply->readAll())) setRemoteFrames(*frames);
    });
}

std::optional<std::vector<DeviceFrame>> DeviceFrameCatalogue::decodeListing(const QByteArray& body)
{
    // With exceptions switched off, malformed text gives a discarded value, which is no array and
    // so fails the next check.
    const Json listing = Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    if (!listing.is_array()) return std::nullopt;
    std::vector<DeviceFrame> frames;
    try {
        // One incomplete entry voids the listing: nine good ones and one without a sha give
        // nothing, not nine.
        for (const Json& entry : listing) frames.push_back(DeviceFrame::fromJson(entry));
    } catch (const CodingError&) {
        return std::nullopt;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
    return frames;
}

void DeviceFrameCatalogue::setRemoteFrames(const std::vector<DeviceFrame>& frames)
{
    // The space in the prefix counts: "Apple Phone.png" stays, "Applet.png" goes.
    std::vector<DeviceFrame> apple;
    for (const DeviceFrame& frame : frames)
        if (frame.name.startsWith(QLatin1String("Apple "))) apple.push_back(frame);
    remoteFrames = apple;
}

std::optional<DeviceFrame> DeviceFrameCatalogue::frame(const QString& deviceName) const
{
    const auto chosen = Defaults::standard().value(choiceKeyPrefix + deviceName);
    if (!chosen || !chosen->is_string()) return std::nullopt;
    const QString sha = QString::fromStdString(chosen->get<std::string>());
    for (const DeviceFrame& frame : remoteFrames.get())
        if (frame.sha == sha) return frame;
    return std::nullopt;
}

std::optional<QImage> DeviceFrameCatalogue::image(const QString& deviceName, ImageCompletion completion)
{
    const auto chosen = Defaults::standard().value(choiceKeyPrefix + deviceName);
    if (!chosen || !chosen->is_string()) return std::nullopt;
    const QString sha = QString::fromStdString(chosen->get<std::string>());
    const auto& local = localFrames.get();
    // The entry found may hold no image, which means its bytes failed to decode before; returning
    // it here prevents another load. When an entry is found, the completion is not called, as the
    // answer is the return value.
    if (const auto found = local.find(sha); found != local.end()) return found->second;
    for (const DeviceFrame& frame : remoteFrames.get())
        if (frame.sha == sha) {
            loadImage(frame, std::move(completion));
            break;
        }
    return std::nullopt;
}

std::optional<QString> DeviceFrameCatalogue::cachePath(const QString& sha)
{
    static const QRegularExpression plainHash(QStringLiteral("^[0-9A-Za-z]{1,128}$"));
    if (!plainHash.match(sha).hasMatch()) return std::nullopt;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                           QStringLiteral("/vantle-kestrune/device-frames");
    return folder + QLatin1Char('/') + sha + QStringLiteral(".png");
}

void DeviceFrameCatalogue::loadImage(const DeviceFrame& frame, ImageCompletion completion)
{
    const auto path = cachePath(frame.sha);
    if (!path) {
        logLine(QStringLiteral("Device frame refused: its id is no plain hash"));
        return;
    }
    logLine(QStringLiteral("Device frame cached at ") + *path);
    QFile cached(*path);
    if (cached.exists() && cached.open(QIODevice::ReadOnly)) {
        // Cached bytes take the same way as downloaded ones, so the completion runs later from the
        // main queue in both cases.
        deliver(frame.sha, cached.read(maximumImageBytes), std::move(completion));
        return;
    }
    // Strict mode makes a malformed address invalid instead of having Qt repair it.
    const QUrl url(frame.download_url, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) return;
    QNetworkReply* reply = get(url);
    capReply(reply, maximumImageBytes);
    // The handler runs after this method has returned, when the entry behind the reference may be
    // gone, so it gets its own copies.
    const QString sha = frame.sha;
    const QString target = *path;
    connect(reply, &QNetworkReply::finished, this, [this, reply, sha, target, completion = std::move(completion)] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) return;
        const QByteArray bytes = reply->readAll();
        // QSaveFile does not create folders, and on a first run the cache folder may not exist
        // yet.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QSaveFile file(target);   // a half-written cache file never appears
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) file.commit();
        else file.cancelWriting();
        // The image is delivered even if the cache file could not be written.
        deliver(sha, bytes, completion);
    });
}

void DeviceFrameCatalogue::deliver(const QString& sha, const QByteArray& bytes, ImageCompletion completion)
{
    // Stays empty when the bytes do not decode, and is stored that way to record the failure.
    std::optional<QImage> image;
    QImage decoded;
    if (decoded.loadFromData(bytes)) image = decoded;
    // The catalogue may be destroyed before the queued block runs; the guarded pointer is then
    // null and neither the map nor the completion is touched.
    QPointer<DeviceFrameCatalogue> self(this);
    MainQueue::async([self, sha, image, completion = std::move(completion)] {
        if (!self) return;
        auto local = self->localFrames.get();
        local[sha] = image;
        // Stored before the completion runs, so a completion that asks for the image again finds
        // it in memory.
        self->localFrames = local;
        if (completion) completion(image);
    });
}

} // namespace vantle
