/*
 * Converts a list of strings to JSON text and back, treating text of any other shape as no list at
 * all.
 */
#include "app/shell/StringListRawValue.h"

#include "platform/core/Json.h"

namespace vantle {

QString rawValue(const QStringList& list)
{
    Json array = Json::array();
    for (const QString& text : list) array.push_back(text);
    try {
        return QString::fromUtf8(json::dump(array));
    } catch (const std::exception&) {
        return QStringLiteral("[]");
    }
}

std::optional<QStringList> stringListFromRawValue(const QString& rawValue)
{
    Json parsed;
    try {
        parsed = json::parse(rawValue.toStdString());
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!parsed.is_array()) return std::nullopt;
    QStringList list;
    for (const Json& item : parsed) {
        // One wrong element rejects the whole list: ["a", 1] gives nothing, not a list of "a". An
        // empty array is valid and gives an empty list.
        if (!item.is_string()) return std::nullopt;
        list.push_back(QString::fromStdString(item.get<std::string>()));
    }
    return list;
}

} // namespace vantle
