/*
 * Describes a music cue and its stored form. One table supplies each action's stored name and
 * default fade time, and both the lookups and the constructor rely on it. A cue read from JSON
 * must carry its own volume, fade time and action; only the file name may be missing.
 */
#include "app/model/MusicControl.h"

#include "platform/core/Json.h"

#include <array>

namespace vantle {

namespace {
struct ActionInfo {
    MusicControl::Action action;
    const char* raw;
    double fadeTime;
};
// Indexed by the enumerator's numeric value, so the rows must follow the declaration order of
// Action; a new action needs its row at the same position.
constexpr std::array<ActionInfo, 5> actions{{
    {MusicControl::Action::start, "start", 0.0},
    {MusicControl::Action::pause, "pause", 0.3},
    {MusicControl::Action::resume, "resume", 0.3},
    {MusicControl::Action::stop, "stop", 5.0},
    {MusicControl::Action::fade, "fade", 0.3},
}};
} // namespace

QString MusicControl::rawValue(Action a) { return QString::fromLatin1(actions[size_t(a)].raw); }

std::optional<MusicControl::Action> MusicControl::actionFromRawValue(const QString& raw)
{
    for (const auto& a : actions)
        if (raw == QLatin1String(a.raw)) return a.action;
    return std::nullopt;
}

double MusicControl::defaultFadeTime(Action a) { return actions[size_t(a)].fadeTime; }

// The default applies only when no fade time is given: stop without one gets 5.0 seconds, while an
// explicit 0.0 stays 0.0. It is taken from the parameter because the action member is constructed
// after fadeTime.
MusicControl::MusicControl(Action initialAction, std::optional<QString> initialFileName,
                           std::optional<double> initialFadeTime, float initialVolume)
    : volume(this, initialVolume),
      fadeTime(this, initialFadeTime.value_or(defaultFadeTime(initialAction))),
      action(this, initialAction),
      fileName(this, std::move(initialFileName))
{
}

Json MusicControl::toJson() const
{
    Json j = Json::object();
    j["volume"] = json::fromFloat(volume.get());
    j["action"] = rawValue(action.get());
    if (fileName.get()) j["fileName"] = *fileName.get();
    j["fadeTime"] = fadeTime.get();
    return j;
}

std::shared_ptr<MusicControl> MusicControl::fromJson(const Json& j)
{
    const float volume = json::toFloat(json::require(j, "volume"));
    const double fadeTime = json::toDouble(json::require(j, "fadeTime"));
    const QString raw = json::toQString(json::require(j, "action"));
    const auto a = actionFromRawValue(raw);
    // An unknown name fails the read instead of falling back to some other action.
    if (!a) throw CodingError("unknown music action \"" + raw.toStdString() + "\"");
    std::optional<QString> fileName;
    if (const Json* v = json::find(j, "fileName")) fileName = json::toQString(*v);
    return std::make_shared<MusicControl>(*a, std::move(fileName), fadeTime, volume);
}

} // namespace vantle
