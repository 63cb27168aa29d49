// The application's handle on the virtual camera device: it finds the device (the camera
// helper's PipeWire node) and its sink stream for the program frame clock, republishes
// the helper's status properties 'stco' (readers of the camera) and 'pids' (client
// processes) as observable values, and writes the two camera settings ('dbng', 'fpsi')
// into the helper. The program's own windows and previews show the picture from the frame
// tap rather than reading the camera, so they count among its readers too. All of it on
// the main thread: the helper's notices arrive through the sink's connection and are
// handed over to the main thread before anything is published.
#pragma once

#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantle {

class ProgramFrameTap;
class Settings;
class VirtualCameraSink;

class CameraExtensionDevice : public ObservableObject {
    Q_OBJECT
public:
    // Observes the device with the unique ID `uniqueID` (as the capture-device list
    // names it) through `sink`, with the watchers at `tap` among its readers; `sink`,
    // `tap` and `settings` outlive this object.
    CameraExtensionDevice(VirtualCameraSink& sink, ProgramFrameTap& tap, Settings& settings, QString uniqueID,
                          QObject* parent = nullptr);

    // The process-wide observer, once the virtual camera was found (the video sources
    // keep it); nullptr until then.
    static CameraExtensionDevice* extensionDevice();
    static void setExtensionDevice(CameraExtensionDevice* device);
    // Announces `changed()` on the main thread after each setExtensionDevice().
    static ObservableObject& extensionDeviceChanges();

    const QString& uniqueID() const { return uniqueID_; }
    VirtualCameraSink& sink() const { return sink_; }

    // The device's PipeWire node (its serial), while the helper serving it is connected.
    std::optional<std::uint32_t> deviceObjectID() const;
    // The sink stream: the second of the device's exactly two streams, looked up anew on
    // every call (the helper replaces both streams on a frame-rate change).
    std::optional<std::uint32_t> sinkStreamID() const;

    // Reads 'stco' and 'pids' and publishes what changed.
    void update();
    void setDebugging(bool debugging);
    void setFrameRate(bool use60fps);

    // Who watches the program picture: the helper's readers and the tap's watchers, once
    // the helper reported its readers.
    Published<int> activeStreamsCount{this, 1};
    Published<std::vector<std::int32_t>> clientProcessIdentifiers{this, {}};
    // The application names of the camera's readers, as their PipeWire clients give them.
    Published<QStringList> clientApplicationNames{this, {}};

private:
    // The device written to; none when nothing was written.
    std::optional<std::uint32_t> setProperty(const char* code, const QVariant& value);
    std::optional<int> readActiveStreamsCount() const;
    std::optional<std::vector<std::int32_t>> readClientProcessIdentifiers() const;

    VirtualCameraSink& sink_;
    ProgramFrameTap& tap_;
    QString uniqueID_;
    bool debugging_ = false;
    bool use60fps_ = false;
    // The device each setting was last written to.
    std::optional<std::uint32_t> debuggingWrittenTo_;
    std::optional<std::uint32_t> frameRateWrittenTo_;
};

} // namespace vantle
