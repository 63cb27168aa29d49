// One card trigger of any kind, stored as {"base": kind number, "payload": {...}}.
// Copies share the trigger object, so an edit through one copy shows in every other.
#pragma once

#include "app/model/KeystrokeTrigger.h"
#include "app/model/OSCTrigger.h"
#include "app/model/URLTrigger.h"
#include "app/model/VantleTrigger.h"

#include <memory>
#include <optional>
#include <variant>

namespace vantle {

class Trigger {
public:
    // The kind numbers are stored in documents; never renumber them.
    enum class Base { osc = 0, url = 1, keystroke = 2, vantle = 3 };
    // 0 to 3; any other number is no kind.
    static std::optional<Base> baseFromRawValue(qint64 rawValue);

    Trigger(std::shared_ptr<OSCTrigger> trigger);
    Trigger(std::shared_ptr<URLTrigger> trigger);
    Trigger(std::shared_ptr<KeystrokeTrigger> trigger);
    Trigger(std::shared_ptr<VantleTrigger> trigger);

    Base base() const { return Base(held_.index()); }
    // The held object through the common interface, and by kind (null for another kind).
    std::shared_ptr<Triggerable> triggerable() const;
    std::shared_ptr<OSCTrigger> osc() const { return get<OSCTrigger>(); }
    std::shared_ptr<URLTrigger> url() const { return get<URLTrigger>(); }
    std::shared_ptr<KeystrokeTrigger> keystroke() const { return get<KeystrokeTrigger>(); }
    std::shared_ptr<VantleTrigger> vantle() const { return get<VantleTrigger>(); }
    QUuid id() const { return triggerable()->id(); }

    Json toJson() const;
    // Fails when "base" is no kind number or the payload does not read as that kind.
    static Trigger fromJson(const Json& json);

private:
    template <typename T>
    std::shared_ptr<T> get() const
    {
        const auto* p = std::get_if<std::shared_ptr<T>>(&held_);
        return p ? *p : nullptr;
    }

    // Alternatives in kind-number order.
    std::variant<std::shared_ptr<OSCTrigger>, std::shared_ptr<URLTrigger>, std::shared_ptr<KeystrokeTrigger>,
                 std::shared_ptr<VantleTrigger>>
        held_;
};

} // namespace vantle
