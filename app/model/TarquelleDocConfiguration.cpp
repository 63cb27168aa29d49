/*
 * Sets up, copies and converts to and from JSON the settings of one document. The constructor
 * gives every field its default; copy() and fromJson() both start from a freshly constructed
 * object and overwrite its fields, so a key absent from the JSON leaves the default in place. They
 * fill fields with setSilently, except that fromJson() assigns "previewing" normally. A new
 * setting has to be added to the constructor, copy(), toJson() and fromJson() alike, or it is lost
 * on one of those paths.
 */
#include "app/model/TarquelleDocConfiguration.h"

#include "platform/core/Json.h"

namespace vantle {

// The application id is the subsystem of the signposter, "app" its category.
Q_LOGGING_CATEGORY(previewingSignposts, "oskavel.vantle.app", QtInfoMsg)

namespace {
// Missing and null are alike: the field keeps its default.
template <typename Decode>
void read(const Json& json, const char* key, Decode decode)
{
    // A stored null for startingHour is therefore skipped, and the field stays at its default of
    // nullopt, the state toJson() wrote it from.
    if (const Json* value = json::find(json, key)) decode(*value);
}
} // namespace

TarquelleDocConfiguration::TarquelleDocConfiguration()
    : previewing(this, false),
      showingWebcam(this, true),
      showingAudioControls(this, false),
      showCardPreviews(this, true),
      startingHour(this, std::nullopt),
      startingMinute(this, std::nullopt),
      fontName(this, QStringLiteral("HelveticaNeue-Bold")),
      fontSize(this, 96.0),
      brandingImage(this, std::nullopt),
      slideDesign(this, SlideDesign::defaultDesign()->copy())
{
    // Subscribed in the constructor, so copies and decoded configurations emit signposts too. The
    // lambda captures nothing and so does not depend on the lifetime of this object.
    previewing.sink(nullptr, [](bool on) {
        qCDebug(previewingSignposts).noquote() << (on ? "Previewing ON" : "Stop Previewing");
    });
}

std::shared_ptr<TarquelleDocConfiguration> TarquelleDocConfiguration::shared()
{
    // Kept to the end of the process and never destroyed, like the other shared values.
    static const auto* configuration =
        new std::shared_ptr<TarquelleDocConfiguration>(std::make_shared<TarquelleDocConfiguration>());
    // Each caller gets the same object, so a change to it shows in every copy() made from it
    // later.
    return *configuration;
}

const QLoggingCategory& TarquelleDocConfiguration::signposter() { return previewingSignposts(); }

std::shared_ptr<TarquelleDocConfiguration> TarquelleDocConfiguration::copy() const
{
    auto configuration = std::make_shared<TarquelleDocConfiguration>();
    configuration->previewing.setSilently(previewing);
    configuration->showingWebcam.setSilently(showingWebcam);
    configuration->showingAudioControls.setSilently(showingAudioControls);
    configuration->showCardPreviews.setSilently(showCardPreviews);
    configuration->startingHour.setSilently(startingHour);
    configuration->startingMinute.setSilently(startingMinute);
    configuration->fontName.setSilently(fontName);
    configuration->fontSize.setSilently(fontSize);
    configuration->brandingImage.setSilently(brandingImage);
    // The field holds a shared pointer: assigning it directly would let a design edit in one
    // configuration show in the other. A null design stays null.
    configuration->slideDesign.setSilently(slideDesign.get() ? slideDesign.get()->copy() : nullptr);
    return configuration;
}

Json TarquelleDocConfiguration::toJson() const
{
    Json json = Json::object();
    json["previewing"] = previewing.get();
    json["showingWebcam"] = showingWebcam.get();
    json["showingAudioControls"] = showingAudioControls.get();
    json["showCardPreviews"] = showCardPreviews.get();
    json["startingHour"] = startingHour.get() ? Json(*startingHour.get()) : Json(nullptr);
    json["startingMinute"] = startingMinute.get() ? Json(*startingMinute.get()) : Json(nullptr);
    json["fontName"] = fontName.get();
    json["fontSize"] = fontSize.get();
    // Left out when unset, whereas the hour and minute are written as null; fromJson() reads both
    // forms as unset.
    if (brandingImage.get()) json["brandingImage"] = *brandingImage.get();
    // The key is "slideConfig" although the member is slideDesign. A null design is written as the
    // default design.
    json["slideConfig"] = (slideDesign.get() ? slideDesign.get() : SlideDesign::defaultDesign())->toJson();
    return json;
}

std::shared_ptr<TarquelleDocConfiguration> TarquelleDocConfiguration::fromJson(const Json& json)
{
    if (!json.is_object()) throw CodingError("the document configuration is not an object");
    // Returned only once all keys are read: when a value throws, the caller gets no half-filled
    // configuration.
    auto configuration = std::make_shared<TarquelleDocConfiguration>();
    auto& c = *configuration;
    // A stored "previewing" is assigned like any other assignment, signpost included.
    read(json, "previewing", [&](const Json& v) { c.previewing = json::toBool(v); });
    read(json, "showingWebcam", [&](const Json& v) { c.showingWebcam.setSilently(json::toBool(v)); });
    read(json, "showingAudioControls", [&](const Json& v) { c.showingAudioControls.setSilently(json::toBool(v)); });
    read(json, "showCardPreviews", [&](const Json& v) { c.showCardPreviews.setSilently(json::toBool(v)); });
    read(json, "startingHour", [&](const Json& v) { c.startingHour.setSilently(json::toInt(v)); });
    read(json, "startingMinute", [&](const Json& v) { c.startingMinute.setSilently(json::toInt(v)); });
    read(json, "fontName", [&](const Json& v) { c.fontName.setSilently(json::toQString(v)); });
    read(json, "fontSize", [&](const Json& v) { c.fontSize.setSilently(json::toDouble(v)); });
    read(json, "brandingImage", [&](const Json& v) { c.brandingImage.setSilently(json::toQString(v)); });
    read(json, "slideConfig", [&](const Json& v) { c.slideDesign.setSilently(SlideDesign::fromJson(v)); });
    return configuration;
}

} // namespace vantle
