// A card's music cue: which file of the document's media to act on and what the music
// player does when the card goes live, with a target volume and a fade time. The audio
// code reads and changes it through the accessors below.
#pragma once

#include "platform/core/JsonFwd.h"
#include "platform/core/Published.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace vantle {

class MusicControl : public ObservableObject {
    Q_OBJECT
public:
    enum class Action { start, pause, resume, stop, fade };
    static QString rawValue(Action action);
    static std::optional<Action> actionFromRawValue(const QString& rawValue);
    // The fade time a cue made without one takes.
    static double defaultFadeTime(Action action);

    MusicControl(Action action, std::optional<QString> fileName, std::optional<double> fadeTime, float volume);

    Published<float> volume;
    Published<double> fadeTime;   // seconds
    Published<Action> action;
    Published<std::optional<QString>> fileName;   // in the document's "Media" folder
    // Where the music file was picked from, for playing it when the document's copy
    // cannot be had. Held in memory only: never written, empty when made or read.
    std::optional<QUrl> originalURL;

    // For the audio code; each setter is an ordinary published change.
    void setVolume(float value) { volume.set(value); }
    void setFadeTime(double seconds) { fadeTime.set(seconds); }
    void setFileName(std::optional<QString> name) { fileName.set(std::move(name)); }
    QString actionName() const { return rawValue(action.get()); }

    Json toJson() const;
    static std::shared_ptr<MusicControl> fromJson(const Json& json);
};

} // namespace vantle
