/*
 * Receives sound from one PipeWire node and passes it to a callback as interleaved floats. `start`
 * checks the format, describes it to PipeWire and opens the stream; from then on `onProcess` runs
 * on PipeWire's thread, trims each block to whole frames and calls the handler. `stop` destroys
 * the Stream, which closes the input while the handler still exists.
 */
#include "platform/media/PipeWireAudioInput.h"

#include "platform/media/PipeWireInputStream.h"

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>
#include <spa/pod/builder.h>

#include <algorithm>

namespace vantle {

// PipeWire's callback holds a raw pointer to this, so it lives on the heap at a fixed address.
struct PipeWireAudioInput::Stream {
    PipeWireInputStream input;
    Handler handler;
    int channels = 2;

    // The loop stops before the handler goes.
    ~Stream() { input.close(); }

    static void onProcess(void* data)
    {
        auto* self = static_cast<Stream*>(data);
        pw_buffer* buffer = pw_stream_dequeue_buffer(self->input.stream());
        // No buffer is ready. Past this point the buffer has to be queued again even when it holds
        // no sound, or the stream would run out of them.
        if (!buffer) return;
        const spa_buffer* b = buffer->buffer;
        if (b && b->n_datas > 0 && b->datas[0].data && b->datas[0].chunk) {
            const spa_data& d = b->datas[0];
            // Offset and size come from the other side and are cut to the block. With 4096 bytes,
            // an offset of 1024 and a claimed size of 8192, 3072 bytes remain: 384 stereo frames.
            const std::size_t offset = std::min<std::size_t>(d.chunk->offset, d.maxsize);
            const std::size_t bytes = std::min<std::size_t>(d.chunk->size, d.maxsize - offset);
            const int frames = int(bytes / (sizeof(float) * std::size_t(self->channels)));
            if (frames > 0)
                self->handler(reinterpret_cast<const float*>(static_cast<const std::uint8_t*>(d.data) + offset), frames,
                              PipeWireConnection::monotonicNs());
        }
        pw_stream_queue_buffer(self->input.stream(), buffer);
    }
};

PipeWireAudioInput::PipeWireAudioInput() = default;
PipeWireAudioInput::~PipeWireAudioInput() { stop(); }

bool PipeWireAudioInput::start(std::uint64_t nodeSerial, int sampleRate, int channels, Handler handler, QString* error)
{
    // The old stream ends first, so a refused format also leaves nothing running.
    stop();
    if (channels < 1 || channels > 8 || sampleRate <= 0) {
        if (error) *error = QStringLiteral("Unsupported audio format");
        return false;
    }
    auto stream = std::make_unique<Stream>();
    stream->handler = std::move(handler);
    stream->channels = channels;
    // Static because the listener keeps a pointer to the table, not a copy.
    static const pw_stream_events events = [] {
        pw_stream_events e{};
        e.version = PW_VERSION_STREAM_EVENTS;
        e.process = &Stream::onProcess;
        return e;
    }();

    // Backs the format description, so it has to last until `open` returns.
    std::uint8_t buffer[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
    spa_audio_info_raw info{};
    info.format = SPA_AUDIO_FORMAT_F32;
    info.rate = std::uint32_t(sampleRate);
    info.channels = std::uint32_t(channels);
    if (channels == 2) {
        info.position[0] = SPA_AUDIO_CHANNEL_FL;
        info.position[1] = SPA_AUDIO_CHANNEL_FR;
    } else if (channels == 1) {
        info.position[0] = SPA_AUDIO_CHANNEL_MONO;
    } else {
        // No speaker layout is claimed for three to eight channels.
        info.flags = SPA_AUDIO_FLAG_UNPOSITIONED;
    }
    const spa_pod* params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
    const PipeWireInputStream::Target target{.threadName = "vantle-audio-input",
                                             .streamName = "Vantle Kestrune recording audio",
                                             .mediaType = "Audio",
                                             .role = "Production",
                                             .nodeSerial = nodeSerial,
                                             .timerDriven = true};
    // On failure the local Stream is destroyed and `stream_` stays empty.
    if (!stream->input.open(target, events, stream.get(), params, 1, error)) return false;
    stream_ = std::move(stream);
    return true;
}

void PipeWireAudioInput::stop() { stream_.reset(); }

} // namespace vantle
