// The camera controls on hostile device messages: whatever a body holds, reading it never
// crashes, every control it leaves gives a slider with a valid range, and settings it
// accepted are sent back as a body the device's reader takes.
#include "app/link/BasicControlMessage.h"
#include "app/link/ControlSlider.h"
#include "app/link/VeskoCameraControls.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vantle;

namespace {

// The commands that carry device JSON inside their string arguments.
constexpr std::array<VeskoControlMessage, 6> kArgumentCommands{
    VeskoControlMessage::availableControls, VeskoControlMessage::availableSources, VeskoControlMessage::currentValues,
    VeskoControlMessage::settings,          VeskoControlMessage::selectedSource,   VeskoControlMessage::availablePresets};

void checkSliders(const VeskoCameraControls& camera)
{
    for (const auto& control : camera.controls.get()) {
        const ControlSlider slider = ControlSlider::forControl(control);
        if (!(slider.lower <= slider.upper) || !std::isfinite(slider.lower) || !std::isfinite(slider.upper)) std::abort();
        if (slider.kind == ControlSlider::Kind::discrete && slider.ticks.isEmpty()) std::abort();
        if (!std::isfinite(slider.valueAt(slider.upper + 1)) && slider.kind != ControlSlider::Kind::none) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    QByteArray sent;
    VeskoCameraControls camera([&](const QByteArray& body) { sent = body; });
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] < kArgumentCommands.size()) {
        // Several arguments, split where the input has a newline.
        QStringList arguments;
        for (const QByteArray& part : rest.split('\n')) arguments.append(QString::fromUtf8(part));
        camera.handleControl(BasicControlMessage(kArgumentCommands[data[0]], arguments).encode());
    } else {
        camera.handleControl(rest);
    }
    checkSliders(camera);
    if (camera.settings.get()) {
        camera.resendSettings();
        const auto back = BasicControlMessage::decode<VeskoControlMessage>(sent);
        if (!back || !back->stringArguments() || back->stringArguments()->size() != 1) std::abort();
    }
    return 0;
}
