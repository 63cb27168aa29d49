/*
 * Parses untrusted JSON text into optional settings, leaving a field unset when its value does not
 * qualify.
 */
#include "camera-extension/PropertyWrite.h"

#include "camera-extension/protocol/CameraProtocol.h"

#include <nlohmann/json.hpp>

namespace vantle {

namespace {

std::optional<bool> flagValue(const nlohmann::json& value)
{
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) {
        const double n = value.get<double>();
        if (n == 0.0) return false;
        if (n == 1.0) return true;
    }
    return std::nullopt;
}

} // namespace

PropertyWrite PropertyWrite::read(std::string_view json)
{
    PropertyWrite write;
    // With exceptions turned off, malformed text gives a discarded value, which fails the object
    // test below.
    const nlohmann::json written = nlohmann::json::parse(json, nullptr, false);
    if (!written.is_object()) return write;
    if (auto it = written.find(std::string(camera::kDbng)); it != written.end()) write.debugging = flagValue(*it);
    if (auto it = written.find(std::string(camera::kFpsi)); it != written.end() && it->is_number()) {
        // The range is checked on the double before the cast drops the fraction: 29.97 becomes 29,
        // while 0.5 and 120.5 are refused.
        const double value = it->get<double>();
        // Any client may write the rate; one that gives no sane period is refused.
        if (value >= 1 && value <= 120) write.fps = std::int32_t(value);
        else write.refusedFps = it->dump();
    }
    return write;
}

} // namespace vantle
