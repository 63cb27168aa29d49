/*
 * Describes the four program actions in one table and takes titles, images and raw values from it,
 * so a trigger's texts follow its current type. Writing stores the id, the raw value and, when
 * set, the destination; reading requires the id and type and rejects a type outside the table.
 */
#include "app/model/VantleTrigger.h"

#include "platform/core/Json.h"

#include <array>

namespace vantle {

namespace {
struct TypeInfo {
    VantleTrigger::TriggerType type;
    const char* raw;
    const char* title;
    const char* image;
};
// Rows stand in the order of the enumerators, since info() uses the enumerator's number as the
// index: jumpToCard is 3 and gets the fourth row. The raw values are the stored form, so changing
// one makes triggers saved with it unreadable.
constexpr std::array<TypeInfo, 4> types{{
    {VantleTrigger::TriggerType::startRecording, "startRecording", "Start Recording", "record.circle.fill"},
    {VantleTrigger::TriggerType::finishRecording, "finishRecording", "Finish Recording", "stop.circle.fill"},
    {VantleTrigger::TriggerType::cancelRecording, "cancelRecording", "Cancel Recording", "xmark.circle.fill"},
    {VantleTrigger::TriggerType::jumpToCard, "jumpToCard", "Jump To Doc",
     "arrow.up.right.and.arrow.down.left.rectangle.fill"},
}};

const TypeInfo& info(VantleTrigger::TriggerType type) { return types[size_t(type)]; }
} // namespace

QString VantleTrigger::rawValue(TriggerType type) { return QString::fromLatin1(info(type).raw); }

std::optional<VantleTrigger::TriggerType> VantleTrigger::triggerTypeFromRawValue(const QString& raw)
{
    for (const auto& t : types)
        if (raw == QLatin1String(t.raw)) return t.type;
    return std::nullopt;
}

QString VantleTrigger::title(TriggerType t) { return QString::fromLatin1(info(t).title); }

VantleTrigger::VantleTrigger(QUuid id, TriggerType initialType)
    : type(this, initialType), destinationURL(this, std::nullopt), id_(id)
{
}

QString VantleTrigger::title() const { return title(type.get()); }

QString VantleTrigger::systemImageName() const { return QString::fromLatin1(info(type.get()).image); }

Json VantleTrigger::toJson() const
{
    Json j = Json::object();
    j["id"] = json::fromUuid(id_);
    j["type"] = rawValue(type.get());
    // Written for whatever type holds a destination, not just for jumps; without one the key is
    // left out.
    if (destinationURL.get()) j["destinationURL"] = json::fromUrl(*destinationURL.get());
    return j;
}

std::shared_ptr<VantleTrigger> VantleTrigger::fromJson(const Json& j)
{
    const QUuid id = json::toUuid(json::require(j, "id"));
    const QString raw = json::toQString(json::require(j, "type"));
    const auto t = triggerTypeFromRawValue(raw);
    if (!t) throw CodingError("unknown trigger type \"" + raw.toStdString() + "\"");
    auto trigger = std::make_shared<VantleTrigger>(id, *t);
    if (const Json* url = json::find(j, "destinationURL")) trigger->destinationURL.setSilently(json::toUrl(*url));
    return trigger;
}

} // namespace vantle
