/*
 * Wraps one of four trigger kinds in a variant and stores it as a kind number with a payload. The
 * variant's index doubles as the stored number, so the enum, the alternatives' order and the
 * switch in fromJson() must agree: "base" 2 builds a KeystrokeTrigger, which sits at index 2 and
 * is written as 2 again.
 */
#include "app/model/Trigger.h"

#include "platform/core/Json.h"

#include <stdexcept>

namespace vantle {

namespace {
// Rejects null at construction, because toJson() and id() call through the held pointer without
// testing it.
template <typename T>
std::shared_ptr<T> checked(std::shared_ptr<T> trigger)
{
    if (!trigger) throw std::invalid_argument("a trigger needs an object to hold");
    return trigger;
}
} // namespace

std::optional<Trigger::Base> Trigger::baseFromRawValue(qint64 rawValue)
{
    if (rawValue < 0 || rawValue > 3) return std::nullopt;
    return Base(rawValue);
}

Trigger::Trigger(std::shared_ptr<OSCTrigger> trigger) : held_(checked(std::move(trigger))) {}
Trigger::Trigger(std::shared_ptr<URLTrigger> trigger) : held_(checked(std::move(trigger))) {}
Trigger::Trigger(std::shared_ptr<KeystrokeTrigger> trigger) : held_(checked(std::move(trigger))) {}
Trigger::Trigger(std::shared_ptr<VantleTrigger> trigger) : held_(checked(std::move(trigger))) {}

std::shared_ptr<Triggerable> Trigger::triggerable() const
{
    // The explicit return type is needed: std::visit requires one common type, and the
    // alternatives are different pointer types.
    return std::visit([](const auto& t) -> std::shared_ptr<Triggerable> { return t; }, held_);
}

Json Trigger::toJson() const
{
    Json j = json::reservedObject(2);
    json::append(j, "base", int(base()));
    json::append(j, "payload", triggerable()->toJson());
    return j;
}

Trigger Trigger::fromJson(const Json& j)
{
    const Json& rawBase = json::require(j, "base");
    const auto kind = baseFromRawValue(json::toInt(rawBase));
    if (!kind) throw CodingError("unknown trigger kind " + rawBase.dump());
    const Json& payload = json::require(j, "payload");
    switch (*kind) {
    case Base::osc: return Trigger(OSCTrigger::fromJson(payload));
    case Base::url: return Trigger(URLTrigger::fromJson(payload));
    case Base::keystroke: return Trigger(KeystrokeTrigger::fromJson(payload));
    case Base::vantle: return Trigger(VantleTrigger::fromJson(payload));
    }
    // Not reached for the four kinds above, since baseFromRawValue() has already refused other
    // numbers; it closes the path after the switch.
    throw CodingError("unknown trigger kind");
}

} // namespace vantle
