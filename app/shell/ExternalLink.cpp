/*
 * Works out the address behind each menu destination and passes it to the desktop. open() asks
 * url(), which picks a configured setting or its fallback by kind; web addresses go through
 * webAddress(), and help pages are first built on webHost() by hostPage(). Settings are read on
 * each call, so a changed one counts from the next use.
 */
#include "app/shell/ExternalLink.h"

#include "app/control/DesktopOpener.h"
#include "app/shell/Bundle.h"
#include "platform/core/Defaults.h"
#include "platform/core/Log.h"


namespace vantle {

namespace {
QString configured(const char* key, const QString& fallback)
{
    return Defaults::standard().stringValue(QString::fromLatin1(key), fallback);
}

std::optional<QUrl> webAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    // Text without a scheme, such as "example.com/guide", parses as a relative URL and is refused,
    // as is empty text.
    if (!url.isValid() || url.isRelative()) return std::nullopt;
    return url;
}

// A page on the web host, unless the page's own address is configured.
std::optional<QUrl> hostPage(const char* key, const char* path)
{
    const QUrl host = ExternalLink::webHost();
    // With no usable host there is nothing to build on, so only the page's own setting can supply
    // an address.
    if (!host.isValid() || host.isRelative()) return webAddress(configured(key, {}));
    QUrl page = host;
    // Trailing slashes go because each path starts with one: a host path of "/help/" and
    // "/vantle-guide" give "/help/vantle-guide", not a double slash.
    QString base = page.path();
    while (base.endsWith(u'/')) base.chop(1);
    page.setPath(base + QString::fromLatin1(path));
    return webAddress(configured(key, page.toString()));
}

// The characters a URL query may carry unencoded besides letters, digits and "-._~".
const QByteArray kQueryAllowed = QByteArrayLiteral("!$&'()*+,;=:@/?");
} // namespace

QUrl ExternalLink::webHost() { return QUrl(configured("web-host-url", QStringLiteral("https://oskavel.example")), QUrl::StrictMode); }

std::optional<QUrl> ExternalLink::url() const
{
    switch (kind_) {
    case Kind::streamDeckPlugin: {
        const auto path = Bundle::resourcePath(QStringLiteral("oskavel.vantle"), QStringLiteral("streamDeckPlugin"));
        if (!path) return std::nullopt;
        return QUrl::fromLocalFile(*path);
    }
    case Kind::userGuide: return hostPage("manual-url", "/vantle-guide");
    case Kind::discordServer: return hostPage("community-url", "/vantle-discord");
    case Kind::youTubeChannel:
        return webAddress(configured("video-channel-url", QStringLiteral("https://www.youtube.com/@oskavel")));
    case Kind::tourVideo: return hostPage("tour-video-url", "/vantle-2-tour");
    case Kind::switchersGuide: return hostPage("switchers-guide-url", "/vantle-for-ecamm-keynote");
    case Kind::templates:
    case Kind::cameraPreview: return QUrl(QStringLiteral("vantle://templates"), QUrl::StrictMode);
    case Kind::emailSupport: {
        const QString address = configured("support-email", QStringLiteral("support@oskavel.example"));
        if (address.isEmpty()) return std::nullopt;
        const QByteArray subject = QUrl::toPercentEncoding(Bundle::name(), kQueryAllowed);
        // Both parts are percent-encoded already, so the URL is assembled as bytes and parsed with
        // fromEncoded(). The "@" is exempted to keep the address readable as a mail address.
        const QUrl url = QUrl::fromEncoded(QByteArrayLiteral("mailto:") + QUrl::toPercentEncoding(address, "@")
                                               + QByteArrayLiteral("?subject=") + subject,
                                           QUrl::StrictMode);
        if (!url.isValid()) return std::nullopt;
        return url;
    }
    }
    return std::nullopt;
}

bool ExternalLink::openLandingInDashboardMode = false;

bool ExternalLink::open() const
{
    // templates and cameraPreview share one address, so this flag alone tells them apart. It has
    // to be set before the open request, since the window reads it on becoming active.
    if (kind_ == Kind::cameraPreview) openLandingInDashboardMode = true;
    const auto target = url();
    if (!target) {
        // A missing plug-in is a packaging fault, but not one worth stopping for.
        if (kind_ == Kind::streamDeckPlugin) logLine(QStringLiteral("Stream Deck plugin is not installed"));
        return false;
    }
    return DesktopOpener::open(*target);
}

QString ExternalLink::supportContactName() { return configured("support-contact-name", QStringLiteral("Support")); }

} // namespace vantle
