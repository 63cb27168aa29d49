/*
 * Turns one settings object into a sorted list of shared sources and back. All reads go through
 * all(), which parses the settings afresh on each call, so find() and newName() see what
 * remember() last wrote. newName() only proposes a name; it is taken once remember() stores a
 * source under it.
 */
#include "app/sources/ScreenCastSources.h"

#include "platform/core/Defaults.h"
#include "platform/core/Json.h"

#include <algorithm>

namespace vantle {

const QString ScreenCastSources::settingsKey = QStringLiteral("screen-cast-sources");

namespace {

QString baseName(std::uint32_t sourceType)
{
    switch (sourceType) {
    case 2: return QStringLiteral("Shared Window");
    case 4: return QStringLiteral("Shared Virtual Screen");
    default: return QStringLiteral("Shared Screen");
    }
}

} // namespace

ScreenCastSources::ScreenCastSources(Defaults& defaults) : defaults_(defaults) {}

std::vector<ScreenCastSources::Source> ScreenCastSources::all() const
{
    std::vector<Source> sources;
    const auto stored = defaults_.value(settingsKey);
    if (!stored || !stored->is_object()) return sources;
    for (const auto& [name, entry] : stored->items()) {
        if (!entry.is_object() || name.empty()) continue;
        Source source;
        source.name = QString::fromStdString(name);
        // An entry without a source type keeps the default of 1, while one whose type is not a
        // whole number, such as the text "2", becomes 0 and is skipped.
        const auto type = entry.find("source-type");
        if (type != entry.end()) {
            // Whole numbers, however the store typed them.
            const auto value = type->is_number_integer() ? type->get<std::int64_t>() : 0;
            if (value != 1 && value != 2 && value != 4) continue;
            source.sourceType = std::uint32_t(value);
        }
        const auto token = entry.find("restore-token");
        if (token != entry.end() && token->is_string() && !token->get<std::string>().empty())
            source.restoreToken = QString::fromStdString(token->get<std::string>());
        sources.push_back(std::move(source));
    }
    std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.name < b.name; });
    return sources;
}

std::optional<ScreenCastSources::Source> ScreenCastSources::find(const QString& name) const
{
    for (Source& source : all())
        if (source.name == name) return source;
    return std::nullopt;
}

QString ScreenCastSources::newName(std::uint32_t sourceType) const
{
    // With "Shared Window 1" and "Shared Window 3" stored, type 2 gives "Shared Window 2", since
    // the first gap is filled.
    const std::vector<Source> stored = all();
    for (int n = 1;; ++n) {
        const QString name = baseName(sourceType) + QStringLiteral(" %1").arg(n);
        if (std::none_of(stored.begin(), stored.end(), [&](const Source& s) { return s.name == name; })) return name;
    }
}

void ScreenCastSources::remember(const Source& source)
{
    const auto stored = defaults_.value(settingsKey);
    // Starts from the stored object because setValue() below writes the whole key, and the other
    // sources would be lost otherwise.
    Json all = stored && stored->is_object() ? *stored : Json::object();
    // Built new rather than merged, so an old token does not outlive a source that now has none.
    Json entry = Json::object();
    entry["source-type"] = source.sourceType;
    if (source.restoreToken) entry["restore-token"] = source.restoreToken->toStdString();
    all[source.name.toStdString()] = std::move(entry);
    defaults_.setValue(settingsKey, std::move(all));
}

} // namespace vantle
