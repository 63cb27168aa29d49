/*
 * Wraps camera settings in their stored form and unwraps them again; every way of making the
 * object here ends in the one constructor that checks the pointer.
 */
#include "app/model/SourceSettings.h"

#include "platform/core/Json.h"

#include <stdexcept>

namespace vantle {

SourceSettings::SourceSettings(std::shared_ptr<VeskoSourceSettings> settings) : vesko_(std::move(settings))
{
    // Tests the member, since the argument is already moved from. `toJson` relies on this and
    // dereferences the pointer without a check.
    if (!vesko_) throw std::invalid_argument("source settings need an object to hold");
}

SourceSettings SourceSettings::vesko(std::shared_ptr<VeskoSourceSettings> settings)
{
    return SourceSettings(std::move(settings));
}

Json SourceSettings::toJson() const { return json::enumPayload("vesko", vesko_->toJson()); }

SourceSettings SourceSettings::fromJson(const Json& j)
{
    if (!j.is_object()) throw CodingError("expected a source settings object");
    // "vesko" is the only kind; an object must name exactly one.
    if (!j.contains("vesko")) throw CodingError("Invalid number of keys found, expected one.");
    return vesko(VeskoSourceSettings::fromJson(json::require(j.at("vesko"), "_0")));
}

} // namespace vantle
