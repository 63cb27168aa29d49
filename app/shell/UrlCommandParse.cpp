// Taking a command URL apart, kept apart from running the commands: it reads text other
// programs send, and it must build on its own, without the application around it.
#include "app/shell/UrlCommandHandler.h"

#include <QUrl>

namespace vantle {

namespace {

// The index of the first of `characters` in `text` from `from` on, or the text's length.
qsizetype firstOf(const QString& text, qsizetype from, QLatin1String characters)
{
    for (qsizetype i = from; i < text.size(); ++i)
        if (characters.contains(text[i])) return i;
    return text.size();
}

QString percentDecoded(const QString& text) { return QUrl::fromPercentEncoding(text.toUtf8()); }

} // namespace

std::optional<UrlCommandHandler::Request> UrlCommandHandler::parse(const QString& urlText)
{
    // QUrl checks the syntax (and would refuse a stray "%"), but it lower-cases the host,
    // so the command word and the path are read from the text itself.
    const QUrl url(urlText, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) return std::nullopt;
    const qsizetype afterScheme = url.scheme().size() + 1;
    if (urlText.mid(afterScheme, 2) != QLatin1String("//")) return std::nullopt;

    const qsizetype authorityStart = afterScheme + 2;
    const qsizetype authorityEnd = firstOf(urlText, authorityStart, QLatin1String("/?#"));
    QString host = urlText.mid(authorityStart, authorityEnd - authorityStart);
    if (const qsizetype at = host.lastIndexOf(u'@'); at >= 0) host = host.mid(at + 1);
    if (!host.startsWith(u'[')) {
        if (const qsizetype colon = host.lastIndexOf(u':'); colon >= 0) host.truncate(colon);
    }
    if (host.isEmpty()) return std::nullopt;

    const qsizetype pathEnd = firstOf(urlText, authorityEnd, QLatin1String("?#"));
    Request request{host, {}};
    for (const QString& segment : urlText.mid(authorityEnd, pathEnd - authorityEnd).split(u'/', Qt::SkipEmptyParts))
        request.arguments.append(percentDecoded(segment));
    return request;
}

} // namespace vantle
