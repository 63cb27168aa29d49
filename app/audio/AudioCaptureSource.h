// What an audio router needs of a screen, window or application capture whose sound goes
// into the mix. The capture streams of the video sources implement it; the audio model
// holds them only weakly and never includes their headers (they sit above it).
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace vantle {

class AudioCaptureSource {
public:
    virtual ~AudioCaptureSource() = default;

    // The source identifier the router's settings are stored under: the captured
    // window's "App: Title", else the application's name, else the display's name.
    virtual QString audioSourceName() const = 0;
    // The identifier of the stream's channel in the mix; fixed for the stream's life.
    virtual QString audioChannelIdentifier() const = 0;
    // What the stream captures, and the desktop-entry id of the captured window's owning
    // application or of the captured application (empty when not known).
    enum class Captured { display, application, window };
    virtual Captured captured() const { return Captured::display; }
    virtual QString applicationIdentifier() const { return {}; }
    // The X id of the captured window; nothing unless a window is captured. Windows of
    // one name are told apart by it.
    virtual std::optional<std::uint32_t> capturedWindowId() const { return std::nullopt; }
    // Whether the stream captures application audio at all.
    virtual bool capturesAudio() const = 0;

    // Where the captured sound goes: 48 kHz stereo float, interleaved, called on the
    // capture's own thread (the single producer of the channel). Empty: nowhere.
    using AudioSink = std::function<void(const float* interleaved, int frames)>;
    virtual void setAudioSink(AudioSink sink) = 0;
};

} // namespace vantle
