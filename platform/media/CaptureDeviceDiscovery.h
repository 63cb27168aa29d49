// The cameras attached now, kept up to date as they are plugged in and out: PipeWire's
// camera nodes (registry events; PipeWireCameraBackend says which video sources are
// cameras) and V4L2 capture nodes (inotify on the device folder).
// A V4L2 node that a PipeWire node already wraps is listed once, as the PipeWire node.
// Lives on the main thread; its signals come there.
#pragma once

#include "platform/media/CaptureDevice.h"
#include "platform/media/V4l2CameraBackend.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace vantle {

class PipeWireCameraBackend;

class CaptureDeviceDiscovery : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool pipeWire = true;
        bool v4l2 = true;
        QString v4l2Directory = QStringLiteral("/dev");
        V4l2CameraBackend::Probe v4l2Probe = &V4l2CameraBackend::queryCapabilities;
    };

    explicit CaptureDeviceDiscovery(QObject* parent = nullptr);
    explicit CaptureDeviceDiscovery(Options options, QObject* parent = nullptr);
    ~CaptureDeviceDiscovery() override;

    // PipeWire nodes in the order they appeared, then the V4L2 devices in node order.
    std::vector<CaptureDevice> devices() const { return devices_; }

signals:
    void deviceConnected(const vantle::CaptureDevice& device);
    void deviceDisconnected(const vantle::CaptureDevice& device);
    // After the connected and disconnected signals of one change.
    void devicesChanged();

private:
    void pipeWireNodeAdded(const CaptureDevice& device);
    void pipeWireNodeRemoved(std::uint32_t nodeId);
    void rescanV4l2();
    void watchV4l2Directory();
    void readInotify();
    void publish();

    Options options_;
    std::map<std::uint32_t, CaptureDevice> pipeWireNodes_;
    std::vector<std::uint32_t> pipeWireOrder_;
    std::vector<CaptureDevice> v4l2Devices_;
    std::vector<CaptureDevice> devices_;
    int inotifyFd_ = -1;
    QSocketNotifier* inotifyNotifier_ = nullptr;
    std::unique_ptr<PipeWireCameraBackend> pipeWire_;
};

} // namespace vantle
