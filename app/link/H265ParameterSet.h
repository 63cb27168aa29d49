// The body of every `hevcParameterSet` message, in both directions and for H.264 streams
// too: {"parameters": [Base64, ...]}, one entry per parameter-set NAL unit in the stream's
// order. What this system sends are bare NAL units; what the companion apps send carry
// 4 leading bytes before each unit, which the decoder drops unread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vantle {

struct H265ParameterSet {
    QList<QByteArray> parameters;

    bool operator==(const H265ParameterSet&) const = default;

    // The compact JSON text of the body.
    QByteArray encode() const;
    // The body's record; nothing when it is no JSON object with a "parameters" array of
    // Base64 strings (`error` then says why). Other keys are not read. Bodies over 64 KiB
    // are refused unread.
    static std::optional<H265ParameterSet> decode(const QByteArray& body, QString* error = nullptr);

    static constexpr qsizetype maximumBodySize = 64 * 1024;

    // A list of parameter sets as log lines show it: "[24 bytes, 8 bytes]".
    static QString describe(const QList<QByteArray>& parameters);
};

} // namespace vantle
