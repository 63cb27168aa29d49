#include "app/shell/ExternalLink.h"

#include "app/shell/Bundle.h"
#include "platform/core/Defaults.h"

#include <QDesktopServices>

namespace vantle {

namespace {
QString configured(const char* key, const char* fallback)
{
    return Defaults::standard().stringValue(QString::fromLatin1(key), QString::fromLatin1(fallback));
}

std::optional<QUrl> webAddress(const char* key, const char* fallback)
{
    const QUrl url(configured(key, fallback), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) return std::nullopt;
    return url;
}

// The characters a URL query may carry unencoded besides letters, digits and "-._~".
const QByteArray kQueryAllowed = QByteArrayLiteral("!$&'()*+,;=:@/?");
} // namespace

std::optional<QUrl> ExternalLink::url() const
{
    switch (kind_) {
    case Kind::streamDeckPlugin: {
        const auto path = Bundle::resourcePath(QStringLiteral("oskavel.vantle"), QStringLiteral("streamDeckPlugin"));
        if (!path) return std::nullopt;
        return QUrl::fromLocalFile(*path);
    }
    case Kind::manual:
        return webAddress("manual-url", "https://oskavel.example/vantle/manual");
    case Kind::community:
        return webAddress("community-url", "https://oskavel.example/vantle/community");
    case Kind::videoChannel:
        return webAddress("video-channel-url", "https://oskavel.example/vantle/videos");
    case Kind::supportMail: {
        const QString address = configured("support-email", "support@oskavel.example");
        if (address.isEmpty()) return std::nullopt;
        const QByteArray subject = QUrl::toPercentEncoding(Bundle::name(), kQueryAllowed);
        const QUrl url = QUrl::fromEncoded(QByteArrayLiteral("mailto:") + QUrl::toPercentEncoding(address, "@")
                                               + QByteArrayLiteral("?subject=") + subject,
                                           QUrl::StrictMode);
        if (!url.isValid()) return std::nullopt;
        return url;
    }
    }
    return std::nullopt;
}

void ExternalLink::open() const
{
    if (const auto target = url()) QDesktopServices::openUrl(*target);
}

QString ExternalLink::supportContactName() { return configured("support-contact-name", "Support"); }

} // namespace vantle
