// The stored camera settings of a source or a card. Its one kind, `vesko`, holds a
// `VeskoSourceSettings` by reference: copies share (and edit) the same object.
// Stored as {"vesko":{"_0":{...}}}.
#pragma once

#include "app/model/VeskoSourceSettings.h"

#include <memory>

namespace vantle {

class SourceSettings {
public:
    static SourceSettings vesko(std::shared_ptr<VeskoSourceSettings> settings);

    // Never null.
    const std::shared_ptr<VeskoSourceSettings>& veskoSettings() const { return vesko_; }

    Json toJson() const;
    // Members that name no kind are ignored; without exactly one kind the read fails with
    // "Invalid number of keys found, expected one."
    static SourceSettings fromJson(const Json& json);

private:
    explicit SourceSettings(std::shared_ptr<VeskoSourceSettings> settings);

    std::shared_ptr<VeskoSourceSettings> vesko_;
};

} // namespace vantle
