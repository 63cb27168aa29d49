/*
 * Answers the Stream Deck link's questions from live program state and signals it when part of
 * that state changes. The constructor subscribes to the presentation's layout and next card state
 * and to screen capture's applications and streams, turning each announcement into a signal. Video
 * source names, languages and tool images have no subscription here and are read when asked for.
 * The application lists, signalled or returned, are built by sharing().
 */
#include "app/main/ProgramStreamDeckState.h"

#include "app/link/DraftoraClientImpl.h"
#include "app/shell/Presentation.h"
#include "app/shell/VideoSourcesState.h"
#include "app/sources/ScreenCapture.h"

namespace vantle {

namespace {

using Streams = std::vector<ScreenCapture::StreamPtr>;

// Each application with the sharing of the first window stream showing one of its windows.
StreamDeckProgramState::Applications sharing(const std::vector<ScreenCapture::Application>& applications,
                                             const Streams& streams)
{
    StreamDeckProgramState::Applications out;
    out.reserve(applications.size());
    for (const ScreenCapture::Application& application : applications) {
        RunningApplication entry{application.name, application.bundleIdentifier, false, false};
        // The first stream with a matching window decides: if it has video on and audio off, the
        // entry says so even when a second window of the same application shares audio. Null
        // streams and those without a window are passed over.
        for (const auto& stream : streams) {
            if (!stream || !stream->window || stream->window->owningApplication != application) continue;
            entry.sharingAudio = stream->audioEnabled;
            entry.sharingWindow = stream->videoEnabled;
            break;
        }
        out.push_back(std::move(entry));
    }
    return out;
}

} // namespace

// Both references are stored, so the capture and the drawing app must outlive this object.
ProgramStreamDeckState::ProgramStreamDeckState(ScreenCapture& capture, const DraftoraClientImpl& drawingApp,
                                               QObject* parent)
    : StreamDeckProgramState(parent), capture_(capture), drawingApp_(drawingApp)
{
    // The published values announce the new value before storing it: use the one given.
    Presentation& presentation = Presentation::shared();
    presentation.changeTriggeringLayout.sink(this, [this](SceneLayout layout) { emit asideLayoutChanged(layout == SceneLayout::aside3D); });
    presentation.nextCardState.sink(this, [this](NextActionButtonState state) { emit nextCardStateChanged(state); });
    // The list depends on two values, so a change of either rebuilds it from the value just given
    // and the other's stored one. An absent application list is announced as an empty one.
    capture_.applications.sink(this, [this](const std::optional<std::vector<ScreenCapture::Application>>& applications) {
        emit runningApplicationsChanged(sharing(applications.value_or(std::vector<ScreenCapture::Application>{}), capture_.streams));
    });
    capture_.streams.sink(this, [this](const Streams& streams) {
        emit runningApplicationsChanged(sharing(capture_.applications->value_or(std::vector<ScreenCapture::Application>{}), streams));
    });
}

bool ProgramStreamDeckState::asideLayout() const
{
    return Presentation::shared().changeTriggeringLayout.get() == SceneLayout::aside3D;
}

NextActionButtonState ProgramStreamDeckState::nextCardState() const
{
    return Presentation::shared().nextCardState;
}

QStringList ProgramStreamDeckState::videoSourceNames() const
{
    QStringList names;
    for (const SourceSelection& source : VideoSourcesState::shared().videoSources.get()) names << source.displayName();
    return names;
}

std::optional<QStringList> ProgramStreamDeckState::liveTitlesLanguages() const
{
    return drawingApp_.liveTitlesLanguages.get();
}

std::optional<QStringList> ProgramStreamDeckState::toolImages() const
{
    return drawingApp_.penToolBase64EncodedImages.get();
}

std::optional<StreamDeckProgramState::Applications> ProgramStreamDeckState::runningApplications() const
{
    // Absent applications stay distinct from an empty list here, unlike in the signal.
    if (!capture_.applications.get()) return std::nullopt;
    return sharing(*capture_.applications.get(), capture_.streams);
}

} // namespace vantle
