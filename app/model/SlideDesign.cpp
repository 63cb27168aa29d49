#include "app/model/SlideDesign.h"

#include "platform/core/Json.h"

#include <QHash>

namespace vantle {

SlideDesign::SlideDesign(QString name_, std::optional<Color> backgroundColor_, BackgroundStyle backgroundStyle_)
    : name(this, std::move(name_)),
      backgroundColor(this, backgroundColor_),
      backgroundStyle(this, backgroundStyle_),
      padding(this, defaultPadding)
{
}

// Both shared values are kept to the end of the process and deliberately never
// destroyed, so nothing depends on the order of static destruction at exit.
std::shared_ptr<SlideDesign> SlideDesign::defaultDesign()
{
    static const auto* design = new std::shared_ptr<SlideDesign>(
        std::make_shared<SlideDesign>(QStringLiteral("Rarodede"), std::nullopt, BackgroundStyle::transparent));
    return *design;
}

const QList<std::shared_ptr<SlideDesign>>& SlideDesign::options()
{
    static const auto* designs = [] {
        const Color black{0, 0, 0, 1};
        return new QList<std::shared_ptr<SlideDesign>>{
            std::make_shared<SlideDesign>(QStringLiteral("Rarodede"), std::nullopt, BackgroundStyle::transparent),
            std::make_shared<SlideDesign>(QStringLiteral("Individual"), black, BackgroundStyle::individual),
            std::make_shared<SlideDesign>(QStringLiteral("Union"), black, BackgroundStyle::union_),
        };
    }();
    return *designs;
}

std::shared_ptr<SlideDesign> SlideDesign::copy() const
{
    auto design = std::make_shared<SlideDesign>(name, backgroundColor, backgroundStyle);
    design->padding.setSilently(padding);
    return design;
}

Json SlideDesign::toJson() const
{
    Json json = Json::object();
    json["name"] = name.get();
    if (backgroundColor.get()) json["backgroundColor"] = backgroundColor.get()->toJson();
    json["backgroundStyle"] = rawValue(backgroundStyle);
    return json;
}

std::shared_ptr<SlideDesign> SlideDesign::fromJson(const Json& json)
{
    const QString name = json::toQString(json::require(json, "name"));
    std::optional<Color> backgroundColor;
    if (const Json* color = json::find(json, "backgroundColor")) backgroundColor = Color::fromJson(*color);
    BackgroundStyle style = BackgroundStyle::transparent;
    if (const Json* raw = json::find(json, "backgroundStyle"); raw && raw->is_string())
        style = slideDesignBackgroundStyleFromRawValue(json::toQString(*raw)).value_or(BackgroundStyle::transparent);
    return std::make_shared<SlideDesign>(name, backgroundColor, style);
}

size_t qHash(const SlideDesign& design, size_t seed) { return qHash(design.name.get(), seed); }

} // namespace vantle
