/*
 * Turns a list of parameter sets into its JSON body and back. Decoding has a single way to fail:
 * each check, and whatever the JSON helpers throw, ends as an empty result with a reason, so
 * callers need no exception handling.
 */
#include "app/link/H265ParameterSet.h"

#include "platform/core/Json.h"

#include <QStringList>

namespace vantle {

QByteArray H265ParameterSet::encode() const
{
    Json list = Json::array();
    for (const QByteArray& entry : parameters) list.push_back(json::fromData(entry));
    Json body = json::reservedObject(1);
    json::append(body, "parameters", std::move(list));
    return json::dump(body);
}

std::optional<H265ParameterSet> H265ParameterSet::decode(const QByteArray& body, QString* error)
{
    // Writes the reason only if the caller passed a place for it; on success that string is left
    // as it was.
    auto fail = [error](const QString& why) -> std::optional<H265ParameterSet> {
        if (error) *error = why;
        return std::nullopt;
    };
    // Measured before parsing, so that a huge body costs nothing: 65536 bytes still pass, 65537 do
    // not.
    if (body.size() > maximumBodySize) return fail(QStringLiteral("parameter-set body of %1 bytes").arg(body.size()));
    try {
        const Json value = json::parse(body);
        if (!value.is_object()) return fail(QStringLiteral("parameter-set body is no object"));
        const Json& list = json::require(value, "parameters");
        if (!list.is_array()) return fail(QStringLiteral("\"parameters\" is no array"));
        // An empty array gives a valid record without sets. An entry that throws discards the
        // entries read before it.
        H265ParameterSet set;
        set.parameters.reserve(qsizetype(list.size()));
        for (const Json& entry : list) set.parameters.append(json::toData(entry));
        return set;
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
}

QString H265ParameterSet::describe(const QList<QByteArray>& parameters)
{
    QStringList entries;
    for (const QByteArray& entry : parameters) entries.append(QStringLiteral("%1 bytes").arg(entry.size()));
    return QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace vantle
