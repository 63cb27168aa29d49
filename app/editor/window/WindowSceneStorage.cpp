/*
 * Keeps numbers per document inside one JSON object of the defaults store, nested as local path,
 * then key, then number. Reads and writes both go through sceneId(), and a missing or wrongly
 * typed level reads as nothing instead of failing.
 */
#include "app/editor/window/WindowSceneStorage.h"

#include "platform/core/Defaults.h"
#include "platform/core/Json.h"

namespace vantle {

const QString WindowSceneStorage::storeKey = QStringLiteral("window-scene-state");

WindowSceneStorage::WindowSceneStorage(Defaults& store, std::function<std::optional<QUrl>()> documentURL)
    : store_(store), documentURL_(std::move(documentURL))
{
}

std::optional<QString> WindowSceneStorage::sceneId() const
{
    // Calling an empty std::function would throw, so a missing callback counts as no document.
    const auto url = documentURL_ ? documentURL_() : std::nullopt;
    if (!url || !url->isLocalFile()) return std::nullopt;
    return url->toLocalFile();
}

std::optional<double> WindowSceneStorage::doubleValue(const QString& key) const
{
    const auto id = sceneId();
    if (!id) return std::nullopt;
    const auto all = store_.value(storeKey);
    if (!all || !all->is_object()) return std::nullopt;
    const auto scene = all->find(id->toStdString());
    if (scene == all->end() || !scene->is_object()) return std::nullopt;
    const auto value = scene->find(key.toStdString());
    if (value == scene->end() || !value->is_number()) return std::nullopt;
    return value->get<double>();
}

void WindowSceneStorage::setDoubleValue(const QString& key, double value)
{
    const auto id = sceneId();
    if (!id) return;
    auto stored = store_.value(storeKey);
    // The whole object is written back, so it starts from the stored one to keep other documents'
    // entries.
    Json all = stored && stored->is_object() ? *stored : Json::object();
    Json& scene = all[id->toStdString()];
    // A path seen for the first time was just inserted as null.
    if (!scene.is_object()) scene = Json::object();
    scene[key.toStdString()] = value;
    store_.setValue(storeKey, std::move(all));
}

} // namespace vantle
