// The update feed: an RSS channel whose items each describe one release (its versions
// and the web page that offers it). Only what is needed to offer an update is read;
// downloads named in the feed are never fetched.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

#include <optional>
#include <vector>

namespace vantle {

class Appcast {
public:
    struct Item {
        QString title;
        QString shortVersion;   // "sparkle:shortVersionString", shown to the user
        QString version;        // "sparkle:version", the build
        QUrl page;              // the release's web page ("link"), http or https only

        // The version the item is compared by: the short version, else the build.
        QVersionNumber comparableVersion() const;
    };

    // Reads the feed; nothing when it is not a well-formed RSS document.
    static std::optional<Appcast> parse(const QByteArray& xml);

    const std::vector<Item>& items() const { return items_; }
    // The item with the highest version above `installed`, if any.
    std::optional<Item> newestAbove(const QVersionNumber& installed) const;

private:
    std::vector<Item> items_;
};

} // namespace vantle
