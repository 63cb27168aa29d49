// The replies of the Ecamm Live remote-control service that this client reads. Keys are
// the service's own; fields it may leave out (or send in another form) read as absent.
// A reply that lacks what its type needs throws CodingError from fromJson().
#pragma once

#include "platform/core/JsonFwd.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace vantle {

struct EcammResponse {
    // An acknowledgement: any JSON value will do.
    struct Done {
        static Done fromJson(const Json&) { return {}; }
    };

    struct GetInfo {
        std::optional<QString> PauseButtonLabel;
        std::optional<QString> ButtonLabel;
        std::optional<bool> Mute;
        std::optional<double> VOLUME_SOUNDEFFECTS;

        static GetInfo fromJson(const Json& json);   // needs an object
        Json toJson() const;                          // the fields present, for the log
    };

    struct Scene {
        std::optional<bool> Locked;
        std::optional<double> AutoGroupTimeInterval;
        std::optional<double> SceneSoundVolume;
        std::optional<bool> SceneSoundStop;
        std::optional<QString> title;
        std::optional<QString> UUID;
        std::optional<bool> AutoGroup;
        std::optional<bool> AutoGroupRandom;
        std::optional<std::vector<Scene>> Children;

        static Scene fromJson(const Json& json);   // needs an object, nested no deeper than json::maximumDepth

        friend bool operator==(const Scene&, const Scene&) = default;

    private:
        static Scene fromJson(const Json& json, std::size_t depth);
    };

    struct GetSceneList {
        std::vector<Scene> items;

        static GetSceneList fromJson(const Json& json);   // needs "items", a list of objects
    };
};

} // namespace vantle
