/*
 * Mirrors the helper's state into published values and sends two settings the other way, passing
 * each read and write through deviceObjectID(), which gives none unless the sink's device is the
 * one this object was made for. Signals from the sink and the tap lead to update(), which
 * publishes differences. Each setting is remembered along with the device it reached, so a device
 * that comes later or replaces another is given it again.
 */
#include "app/output/CameraExtensionDevice.h"
#include "platform/core/MainThreadObject.h"

#include "app/output/ProgramFrameTap.h"
#include "app/output/VirtualCameraSink.h"
#include "app/shell/Settings.h"
#include "camera-extension/protocol/CameraProtocol.h"
#include "platform/core/Log.h"
#include "platform/media/CaptureDevice.h"

#include <QVariant>

#include <atomic>

namespace vantle {

namespace {
std::atomic<CameraExtensionDevice*> current{nullptr};
}

CameraExtensionDevice* CameraExtensionDevice::extensionDevice()
{
    return current.load();
}

void CameraExtensionDevice::setExtensionDevice(CameraExtensionDevice* device)
{
    // Stored before the announcement, so whoever reacts to changed() and asks for the device gets
    // the new one. From another thread the announcement is queued.
    current.store(device);
    ObservableObject& changes = extensionDeviceChanges();
    QMetaObject::invokeMethod(&changes, [&changes] { emit changes.changed(); });
}

ObservableObject& CameraExtensionDevice::extensionDeviceChanges()
{
    static ObservableObject* const changes = keptOnMainThread(new ObservableObject);
    return *changes;
}

CameraExtensionDevice::CameraExtensionDevice(VirtualCameraSink& sink, ProgramFrameTap& tap, Settings& settings,
                                             QString uniqueID, QObject* parent)
    : ObservableObject(parent), sink_(sink), tap_(tap), uniqueID_(std::move(uniqueID))
{
    settings.debugCameraExtension.sink(this, [this](const bool& on) { setDebugging(on); });
    settings.use60fps.sink(this, [this](const bool& on) { setFrameRate(on); });
    // Takes in what the sink and tap already hold; the connections below report later changes.
    update();
    connect(&sink_, &VirtualCameraSink::propertiesChanged, this, &CameraExtensionDevice::update);
    connect(&tap_, &ProgramFrameTap::watchersChanged, this, &CameraExtensionDevice::update);
    // A helper that (re)appears starts from its defaults: give it each setting it lacks.
    // Each on its own, since the device may arrive between two writes.
    connect(&sink_, &VirtualCameraSink::deviceChanged, this, [this] {
        const auto id = deviceObjectID();
        if (!id) return;
        // If the helper restarts and the serial goes from 42 to 57, both records still say 42 and
        // both settings are written; a failed write left none, which differs too.
        if (debuggingWrittenTo_ != id) setDebugging(debugging_);
        if (frameRateWrittenTo_ != id) setFrameRate(use60fps_);
    });
}

std::optional<std::uint32_t> CameraExtensionDevice::deviceObjectID() const
{
    const auto device = sink_.device();
    if (!device) return std::nullopt;
    // The camera list knows the helper's camera by its PipeWire node, not by the device id
    // the helper gives itself: the helper serves this device when it publishes that node.
    if (CaptureDevice::pipeWireUniqueID(device->nodeName, device->nodeId) != uniqueID_) return std::nullopt;
    // PipeWire may reuse a node id but not a serial, so the serial tells a restarted helper from
    // its predecessor; the node id serves when no serial is given.
    const std::uint64_t serial = device->nodeSerial ? device->nodeSerial : device->nodeId;
    if (!serial) return std::nullopt;
    return std::uint32_t(serial);
}

std::optional<std::uint32_t> CameraExtensionDevice::sinkStreamID() const
{
    if (!deviceObjectID()) return std::nullopt;
    const auto device = sink_.device();
    if (!device || device->streams.size() != 2) return std::nullopt;
    return device->streams[1].id;
}

std::optional<int> CameraExtensionDevice::readActiveStreamsCount() const
{
    if (!deviceObjectID()) return std::nullopt;
    const Json properties = sink_.properties();
    auto it = properties.find(std::string(camera::kStco));
    if (it == properties.end() || !it->is_number_integer()) return std::nullopt;
    // Two readers reported by the helper and one watcher at the tap make 3. Without a helper count
    // the result is none, not the tap's count alone.
    return int(it->get<std::int64_t>()) + tap_.watcherCount();
}

std::optional<std::vector<std::int32_t>> CameraExtensionDevice::readClientProcessIdentifiers() const
{
    if (!deviceObjectID()) return std::nullopt;
    const Json properties = sink_.properties();
    auto it = properties.find(std::string(camera::kPids));
    if (it == properties.end() || !it->is_string()) return std::nullopt;
    return camera::decodeProcessIds(it->get<std::string>());
}

void CameraExtensionDevice::update()
{
    // None means nothing is known, so the last published value stays; an equal value is not
    // published again.
    if (auto count = readActiveStreamsCount(); count && *count != activeStreamsCount.get()) activeStreamsCount.set(*count);
    if (auto pids = readClientProcessIdentifiers(); pids && *pids != clientProcessIdentifiers.get())
        clientProcessIdentifiers.set(std::move(*pids));
    if (deviceObjectID()) {
        QStringList names;
        for (const auto& reader : sink_.readers()) names << reader.name;
        if (names != clientApplicationNames.get()) clientApplicationNames.set(names);
    }
}

void CameraExtensionDevice::setDebugging(bool debugging)
{
    // Kept even when nothing can be written, for the deviceChanged handler to send later.
    debugging_ = debugging;
    debuggingWrittenTo_ = setProperty("dbng", QVariant(debugging));
}

void CameraExtensionDevice::setFrameRate(bool use60fps)
{
    use60fps_ = use60fps;
    frameRateWrittenTo_ = setProperty("fpsi", QVariant(use60fps ? 60 : 30));
}

std::optional<std::uint32_t> CameraExtensionDevice::setProperty(const char* code, const QVariant& value)
{
    const auto id = deviceObjectID();
    if (!id) return std::nullopt;
    Json values = Json::object();
    // The helper gets a JSON boolean for a bool and an integer for the rest.
    values[code] = value.typeId() == QMetaType::Bool ? Json(value.toBool()) : Json(value.toInt());
    if (!sink_.setProperties(values)) {
        logLine(QStringLiteral("Failed to set property data: ") + QString::number(-1));
        return std::nullopt;
    }
    return id;
}

} // namespace vantle
