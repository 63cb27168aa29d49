#include "app/link/VeskoSubsourceRow.h"

#include <QUrl>

namespace vantle {

namespace {

QString pathEncoded(const QString& text)
{
    // Beyond the unreserved characters, those a URL path may hold as they are.
    static const QByteArray pathCharacters("!$&'()*+,/:;=@");
    return QString::fromLatin1(QUrl::toPercentEncoding(text, pathCharacters));
}

} // namespace

QString VeskoSubsourceRow::path() const
{
    return QStringLiteral("camera/") + pathEncoded(cameraName) + QLatin1Char('/') + pathEncoded(source.id);
}

bool VeskoSubsourceRow::showsControls(const std::optional<VideoSourceProxy>& selectedSource) const
{
    return selectedSource && selectedSource->id == source.id;
}

} // namespace vantle
