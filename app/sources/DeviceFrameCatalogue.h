// The catalogue of device-frame artwork drawn around a wired phone or tablet screen: the
// public listing's "Apple " entries, fetched once per run in the background, the user's
// choice per device (by the device's name) and the chosen images, downloaded on demand
// and cached under the XDG cache directory. Main thread.
//
// The images are for the picture of a wired phone or tablet, and such a screen cannot be
// captured on this desktop: the frame pickers store the choice, and nothing asks for an
// image.
//
// The listing's host is a setting ("device-frames-api-host"); requests carry a
// User-Agent, which the public API requires, and replies are size-capped.
#pragma once

#include "app/shell/AppleDeviceFrames.h"
#include "app/sources/DeviceFrame.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QImage>
#include <QUrl>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace vantle {

class DeviceFrameCatalogue : public ObservableObject, public AppleDeviceFrames {
    Q_OBJECT
public:
    static constexpr qint64 maximumListingBytes = 4 * 1024 * 1024;
    static constexpr qint64 maximumImageBytes = 32 * 1024 * 1024;
    static const QString hostKey;   // "device-frames-api-host"

    explicit DeviceFrameCatalogue(QObject* parent = nullptr);
    ~DeviceFrameCatalogue() override;

    Published<std::vector<DeviceFrame>> remoteFrames{this};
    // By sha; an entry without image records bytes that were no valid image.
    Published<std::map<QString, std::optional<QImage>>> localFrames{this};
    QUrl frameitURL() const;

    void loadRemoteFramesIfNeeded() override;
    // Keeps the listing's entries whose name starts with "Apple ", in order.
    void setRemoteFrames(const std::vector<DeviceFrame>& frames);
    // The whole listing, or nothing when it is no array of complete entries.
    static std::optional<std::vector<DeviceFrame>> decodeListing(const QByteArray& body);

    std::optional<DeviceFrame> frame(const QString& deviceName) const;
    using ImageCompletion = std::function<void(const std::optional<QImage>& image)>;
    std::optional<QImage> image(const QString& deviceName, ImageCompletion completion = {});
    void loadImage(const DeviceFrame& frame, ImageCompletion completion = {});
    // Where an entry's image is cached; nothing for a sha that is no plain hash (it
    // names the file, so it must not reach outside the cache folder).
    static std::optional<QString> cachePath(const QString& sha);

private:
    QNetworkReply* get(const QUrl& url);
    void deliver(const QString& sha, const QByteArray& bytes, ImageCompletion completion);

    QNetworkAccessManager* network_;
    bool loading_ = false;
};

} // namespace vantle
