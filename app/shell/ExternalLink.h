// The outside destinations the menus open: the help pages on the maker's web host, the
// video channel, the support mail and the packaged Stream Deck plug-in file. Addresses
// are settings in the user-defaults store so that a distribution can point them
// elsewhere; each falls back to a built-in value.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace vantle {

class ExternalLink {
public:
    enum class Kind {
        streamDeckPlugin, userGuide, discordServer, youTubeChannel, emailSupport,
        tourVideo,         // the 2.0 tour video's page
        switchersGuide,    // the page for users coming from other presenting and streaming apps
        templates,         // "vantle://templates": the welcome window
        cameraPreview,     // the welcome window, switched into its live-camera dashboard
    };

    explicit ExternalLink(Kind kind) : kind_(kind) {}

    // The address to open, or nothing when there is none (the plug-in file is not
    // installed, or a configured address is empty or invalid).
    std::optional<QUrl> url() const;

    // Hands the address to the desktop (the plug-in file to the application registered
    // for it). False when there is no address, or when nothing on the desktop took it,
    // which DesktopOpener has then told the user.
    bool open() const;

    // Set by the camera-preview link just before it opens the welcome window, which
    // switches to its live-camera dashboard when it next becomes active and clears it.
    // Main thread only.
    static bool openLandingInDashboardMode;

    // The maker's web host the help pages live on ("web-host-url").
    static QUrl webHost();
    // The support contact's first name, for the Help menu's contact item.
    static QString supportContactName();

private:
    Kind kind_;
};

} // namespace vantle
