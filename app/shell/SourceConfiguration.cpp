/*
 * Holds the defaults, reset and JSON form of one source's video configuration. The constructor and
 * reset() draw on the same constants, and toJson() and fromJson() walk the same two tables of
 * member pointers, so a float listed in a table is written and read under one key. fromJson()
 * starts from a default-constructed object and overwrites what the JSON supplies, which is how
 * absent members keep their defaults.
 */
#include "app/shell/SourceConfiguration.h"

#include "platform/core/Json.h"

#include <array>
#include <utility>

namespace vantle {

namespace {
constexpr float defaultOpacity = 1.0f;
constexpr float defaultContrast = 1.0f;
constexpr float defaultBrightness = 0.0f;
constexpr float defaultGamma = 1.0f;
constexpr float defaultSimilarity = 0.055f;
constexpr float defaultSmoothness = 0.143f;
constexpr float defaultSpill = 0.177f;

using FloatMember = Published<float> SourceConfiguration::*;
// The picture adjustments, then the key numbers, each in its written order.
constexpr std::array<std::pair<const char*, FloatMember>, 4> adjustments{{
    {"opacity", &SourceConfiguration::opacity},
    {"contrast", &SourceConfiguration::contrast},
    {"brightness", &SourceConfiguration::brightness},
    {"gamma", &SourceConfiguration::gamma},
}};
// A table of its own because toJson() writes the key colour between the adjustments and these
// numbers.
constexpr std::array<std::pair<const char*, FloatMember>, 3> keyNumbers{{
    {"chromaKeySimilarity", &SourceConfiguration::chromaKeySimilarity},
    {"chromaKeySmoothness", &SourceConfiguration::chromaKeySmoothness},
    {"chromaKeySpill", &SourceConfiguration::chromaKeySpill},
}};
} // namespace

SourceConfiguration::SourceConfiguration()
    : isHidden(this, false),
      chromaKeyEnabled(this, false),
      backgroundImageURL(this, std::nullopt),
      settings(this, std::nullopt),
      opacity(this, defaultOpacity),
      contrast(this, defaultContrast),
      brightness(this, defaultBrightness),
      gamma(this, defaultGamma),
      chromaKey(standardGreen()),
      chromaKeySimilarity(this, defaultSimilarity),
      chromaKeySmoothness(this, defaultSmoothness),
      chromaKeySpill(this, defaultSpill)
{
}

QColor SourceConfiguration::standardGreen() { return QColor::fromRgbF(0.0f, 1.0f, 0.0f, 1.0f); }

void SourceConfiguration::reset()
{
    opacity.set(defaultOpacity);
    contrast.set(defaultContrast);
    brightness.set(defaultBrightness);
    gamma.set(defaultGamma);
    chromaKey = CodableColor(standardGreen());
    chromaKeySimilarity.set(defaultSimilarity);
    chromaKeySmoothness.set(defaultSmoothness);
    chromaKeySpill.set(defaultSpill);
}

Json SourceConfiguration::toJson() const
{
    Json j = Json::object();
    j["isHidden"] = isHidden.get();
    j["chromaKeyEnabled"] = chromaKeyEnabled.get();
    // An unset URL leaves the key out rather than writing null; on reading, find() then gives
    // nothing and the member stays nullopt. The camera settings below work the same way.
    if (backgroundImageURL.get()) j["backgroundImageURL"] = json::fromUrl(*backgroundImageURL.get());
    if (settings.get()) j["settings"] = settings.get()->toJson();
    // The pair for "gamma", for example, stores gamma.get() under j["gamma"], which is 1.0 on a
    // new object.
    for (const auto& [key, member] : adjustments) j[key] = json::fromFloat((this->*member).get());
    j["chromaKey"] = chromaKey.toJson();
    for (const auto& [key, member] : keyNumbers) j[key] = json::fromFloat((this->*member).get());
    return j;
}

std::shared_ptr<SourceConfiguration> SourceConfiguration::fromJson(const Json& j)
{
    if (!j.is_object()) throw CodingError("expected a source configuration object");
    auto c = std::make_shared<SourceConfiguration>();
    c->isHidden.setSilently(json::toBool(json::require(j, "isHidden")));
    c->chromaKeyEnabled.setSilently(json::toBool(json::require(j, "chromaKeyEnabled")));
    if (const Json* v = json::find(j, "backgroundImageURL")) c->backgroundImageURL.setSilently(json::toUrl(*v));
    if (const Json* v = json::find(j, "settings")) c->settings.setSilently(SourceSettings::fromJson(*v));
    // An error from toFloat() is not caught, so one malformed number abandons the whole object and
    // the shared pointer releases the half-filled configuration.
    for (const auto& [key, member] : adjustments)
        if (const Json* v = json::find(j, key)) ((*c).*member).setSilently(json::toFloat(*v));
    if (const Json* v = json::find(j, "chromaKey")) {
        // The assignment runs only after the colour has been read in full, so a failed read leaves
        // the key colour untouched. CodingError alone is absorbed; another exception type still
        // leaves this function.
        try {
            c->chromaKey = CodableColor::fromJson(*v);
        } catch (const CodingError&) {
            // Keeps the standard green set by the constructor.
        }
    }
    for (const auto& [key, member] : keyNumbers)
        if (const Json* v = json::find(j, key)) ((*c).*member).setSilently(json::toFloat(*v));
    return c;
}

} // namespace vantle
