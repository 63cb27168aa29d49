/*
 * Packs a request into a length-prefixed JSON frame and reads one back. frame puts the size of
 * body's bytes in front of them; bodyLength reads that size from the header, and decode takes the
 * body without it. decode passes its lists through filtered, so a decoded request obeys the same
 * path and URL rules as one built there directly.
 */
#include "app/shell/InstanceRequest.h"

#include "platform/core/Json.h"

#include <QDir>
#include <QUrl>
#include <QtEndian>

#include <functional>

namespace vantle {

QByteArray InstanceRequest::frame() const
{
    const QByteArray text = body();
    QByteArray out(headerSize, Qt::Uninitialized);
    // Fills all four uninitialised bytes: a body of 300 bytes gives 00 00 01 2C.
    qToBigEndian<quint32>(quint32(text.size()), out.data());
    return out + text;
}

QByteArray InstanceRequest::body() const
{
    Json documents = Json::array();
    for (const QString& path : documentPaths) documents.push_back(path);
    Json links = Json::array();
    for (const QString& url : urlTexts) links.push_back(url);
    return json::dump(Json{{"documents", documents}, {"urls", links}});
}

quint32 InstanceRequest::bodyLength(QByteArrayView header)
{
    // Gives the number as announced; maximumSize is not applied here.
    return qFromBigEndian<quint32>(header.data());
}

std::optional<InstanceRequest> InstanceRequest::decode(const QByteArray& body)
{
    Json request;
    try {
        request = json::parse(body);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!request.is_object()) return std::nullopt;
    // A missing key counts as an empty list and items that are not strings are skipped, but a
    // value that is not an array rejects the whole body. An empty object therefore decodes to an
    // empty request.
    const auto strings = [&request](const char* key, const std::function<void(const QString&)>& take) {
        const auto it = request.find(key);
        if (it == request.end()) return true;
        if (!it->is_array()) return false;
        for (const Json& item : *it)
            if (item.is_string()) take(QString::fromStdString(item.get<std::string>()));
        return true;
    };
    QStringList paths;
    QStringList urls;
    const bool ok = strings("documents", [&paths](const QString& p) { paths.append(p); }) &&
                    strings("urls", [&urls](const QString& text) { urls.append(text); });
    if (!ok) return std::nullopt;
    return filtered(paths, urls);
}

InstanceRequest InstanceRequest::filtered(const QStringList& documentPaths, const QStringList& urlTexts)
{
    InstanceRequest kept;
    // A document is a file named from the root. Qt also takes ":" paths (its resources)
    // for absolute, and cleans some of them into relative ones (":a/../b" is "b"), which
    // would then be opened from whatever folder the program runs in.
    for (const QString& path : documentPaths) {
        // Cleaning comes before the test, so the path tested is the one kept: "/a/../b" is stored
        // as "/b", while "b" is dropped.
        const QString clean = QDir::cleanPath(path);
        if (clean.startsWith(QLatin1Char('/'))) kept.documentPaths.append(clean);
    }
    for (const QString& text : urlTexts) {
        const QUrl url(text, QUrl::StrictMode);
        if (url.isValid() && url.scheme().compare(QLatin1String("vantle"), Qt::CaseInsensitive) == 0)
            kept.urlTexts.append(text);
    }
    return kept;
}

} // namespace vantle
