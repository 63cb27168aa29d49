/*
 * Turns parsed JSON replies into typed values and turns GetInfo back into JSON. Each fromJson()
 * first insists on an object, then reads fields through text(), flag() and number(), which yield
 * optionals. GetSceneList hands each entry of its list to Scene, which calls itself for nested
 * children while counting the depth.
 */
#include "app/shell/EcammResponse.h"

#include "platform/core/Json.h"
#include "platform/core/JsonDepth.h"

namespace vantle {

namespace {
const Json& requireObject(const Json& json, const char* what)
{
    if (!json.is_object()) throw CodingError(std::string(what) + ": expected an object");
    return json;
}

std::optional<QString> text(const Json& object, const char* key) { return json::optional(object, key, json::toQString); }
std::optional<bool> flag(const Json& object, const char* key) { return json::optional(object, key, json::toBool); }
std::optional<double> number(const Json& object, const char* key) { return json::optional(object, key, json::toDouble); }
} // namespace

EcammResponse::GetInfo EcammResponse::GetInfo::fromJson(const Json& json)
{
    requireObject(json, "GetInfo");
    GetInfo info;
    info.PauseButtonLabel = text(json, "PauseButtonLabel");
    info.ButtonLabel = text(json, "ButtonLabel");
    info.Mute = flag(json, "Mute");
    info.VOLUME_SOUNDEFFECTS = number(json, "VOLUME_SOUNDEFFECTS");
    return info;
}

Json EcammResponse::GetInfo::toJson() const
{
    Json json = Json::object();
    // Absent fields get no key at all, so a log reader can tell a missing Mute from one that is
    // false.
    if (PauseButtonLabel) json["PauseButtonLabel"] = *PauseButtonLabel;
    if (ButtonLabel) json["ButtonLabel"] = *ButtonLabel;
    if (Mute) json["Mute"] = *Mute;
    if (VOLUME_SOUNDEFFECTS) json["VOLUME_SOUNDEFFECTS"] = *VOLUME_SOUNDEFFECTS;
    return json;
}

EcammResponse::Scene EcammResponse::Scene::fromJson(const Json& json) { return fromJson(json, 0); }

EcammResponse::Scene EcammResponse::Scene::fromJson(const Json& json, std::size_t depth)
{
    // Each level of children is two levels of the tree: the scene and its list.
    json::checkDepth(2 * depth);
    requireObject(json, "Scene");
    Scene scene;
    scene.Locked = flag(json, "Locked");
    scene.AutoGroupTimeInterval = number(json, "AutoGroupTimeInterval");
    scene.SceneSoundVolume = number(json, "SceneSoundVolume");
    scene.SceneSoundStop = flag(json, "SceneSoundStop");
    scene.title = text(json, "title");
    scene.UUID = text(json, "UUID");
    scene.AutoGroup = flag(json, "AutoGroup");
    scene.AutoGroupRandom = flag(json, "AutoGroupRandom");
    // Children stays nullopt when the key is missing or holds no array, while an empty array gives
    // an empty list. The two compare as different under operator==.
    if (const Json* children = json::find(json, "Children"); children && children->is_array()) {
        std::vector<Scene> list;
        // Entries that are not objects are dropped and the rest kept, so [{}, 5, {}] gives two
        // children. A child nested too deeply still throws and ends the whole parse.
        for (const Json& child : *children)
            if (child.is_object()) list.push_back(fromJson(child, depth + 1));
        scene.Children = std::move(list);
    }
    return scene;
}

EcammResponse::GetSceneList EcammResponse::GetSceneList::fromJson(const Json& json)
{
    requireObject(json, "GetSceneList");
    const Json& items = json::require(json, "items");
    if (!items.is_array()) throw CodingError("GetSceneList: \"items\" is not a list");
    GetSceneList list;
    // Stricter than Children: one entry that is not an object throws, and no list is returned.
    // Each item starts again at depth 0.
    for (const Json& item : items) list.items.push_back(Scene::fromJson(item));
    return list;
}

} // namespace vantle
