/*
 * Encodes and decodes command URLs through one shared check, isCommandURL(), so both directions
 * accept the same texts.
 */
#include "app/control/StreamDeckUrlCommand.h"

#include <QStringDecoder>
#include <QUrl>

namespace vantle {

namespace {

bool isCommandURL(const QString& text)
{
    if (text.isEmpty() || text.size() > StreamDeckUrlCommand::maximumLength) return false;
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("vantle") && !url.host().isEmpty();
}

} // namespace

std::optional<QByteArray> StreamDeckUrlCommand::encode(const QString& urlText)
{
    if (!isCommandURL(urlText)) return std::nullopt;
    return urlText.toUtf8();
}

std::optional<QString> StreamDeckUrlCommand::decode(const QByteArray& body)
{
    // Bounds the work before decoding. A UTF-16 unit needs at most 3 bytes in UTF-8, so 4096 * 4 =
    // 16384 bytes never turns away a permitted URL.
    if (body.size() > maximumLength * 4) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    if (utf8.hasError() || !isCommandURL(text)) return std::nullopt;
    return text;
}

} // namespace vantle
