// One request a later start hands the running instance: the documents to open and the
// "vantle" URLs to follow. Wire form: a 4-byte big-endian length, then that many bytes of
// UTF-8 JSON {"documents":[absolute paths],"urls":[URL texts]}. URLs travel as the text
// they were given in, since their commands are read from the text exactly as written (a
// parsed URL would have its host lower-cased).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <optional>

namespace vantle {

struct InstanceRequest {
    QStringList documentPaths;
    QStringList urlTexts;

    static constexpr qsizetype headerSize = 4;
    // Largest body accepted; anything longer is dropped.
    static constexpr qint32 maximumSize = 1 << 20;

    // The header and the body, as sent.
    QByteArray frame() const;
    QByteArray body() const;
    // The body length a header announces; `header` holds at least headerSize bytes.
    static quint32 bodyLength(QByteArrayView header);
    // Keeps only paths from the file system's root (cleaned) and the texts of valid
    // "vantle" URLs; none for a malformed body.
    static std::optional<InstanceRequest> decode(const QByteArray& body);
    // The request of those lists under the same rules.
    static InstanceRequest filtered(const QStringList& documentPaths, const QStringList& urlTexts);

    friend bool operator==(const InstanceRequest&, const InstanceRequest&) = default;
};

} // namespace vantle
