/*
 * Merges two camera sources, PipeWire nodes and scanned V4L2 devices, into one list. Node events
 * are queued to this object's thread and folder events arrive through a socket notifier, so the
 * lists need no lock. Each change updates its own source and then calls publish(), which rebuilds
 * the merged list and signals only the differences.
 */
#include "platform/media/CaptureDeviceDiscovery.h"

#include "platform/media/PipeWireCameraBackend.h"
#include "platform/media/V4l2CameraBackend.h"

#include <QPointer>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <set>

namespace vantle {

CaptureDeviceDiscovery::CaptureDeviceDiscovery(QObject* parent) : CaptureDeviceDiscovery(Options{}, parent) {}

CaptureDeviceDiscovery::CaptureDeviceDiscovery(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options))
{
    if (options_.v4l2) {
        v4l2Devices_ = V4l2CameraBackend::scan(options_.v4l2Directory, options_.v4l2Probe);
        watchV4l2Directory();
    }
    // Fills devices() with the V4L2 cameras before construction ends; PipeWire nodes follow once
    // the event loop delivers their queued calls.
    publish();
    if (options_.pipeWire) {
        // Registry events come on PipeWire's thread; the lists change on this one.
        pipeWire_ = std::make_unique<PipeWireCameraBackend>(
            [this](const CaptureDevice& device) {
                QMetaObject::invokeMethod(this, [this, device] { pipeWireNodeAdded(device); }, Qt::QueuedConnection);
            },
            [this](std::uint32_t nodeId) {
                QMetaObject::invokeMethod(this, [this, nodeId] { pipeWireNodeRemoved(nodeId); }, Qt::QueuedConnection);
            });
    }
}

CaptureDeviceDiscovery::~CaptureDeviceDiscovery()
{
    // No registry callback may reach this object once it is being taken apart.
    pipeWire_.reset();
    if (inotifyFd_ >= 0) ::close(inotifyFd_);
}

void CaptureDeviceDiscovery::pipeWireNodeAdded(const CaptureDevice& device)
{
    // A repeated id replaces its record but keeps its place; a second entry would list the camera
    // twice.
    if (!pipeWireNodes_.count(device.nodeId)) pipeWireOrder_.push_back(device.nodeId);
    pipeWireNodes_[device.nodeId] = device;
    publish();
}

void CaptureDeviceDiscovery::pipeWireNodeRemoved(std::uint32_t nodeId)
{
    // The map and the order list must lose an id together, since publish() looks up each ordered
    // id with at(), which throws when it is absent.
    if (!pipeWireNodes_.erase(nodeId)) return;
    std::erase(pipeWireOrder_, nodeId);
    publish();
}

void CaptureDeviceDiscovery::rescanV4l2()
{
    v4l2Devices_ = V4l2CameraBackend::scan(options_.v4l2Directory, options_.v4l2Probe);
    publish();
}

void CaptureDeviceDiscovery::watchV4l2Directory()
{
    inotifyFd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotifyFd_ < 0) return;
    // Device nodes appear, vanish, and get their permissions a moment after appearing.
    if (inotify_add_watch(inotifyFd_, options_.v4l2Directory.toLocal8Bit().constData(),
                          IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO) < 0) {
        ::close(inotifyFd_);
        inotifyFd_ = -1;
        return;
    }
    inotifyNotifier_ = new QSocketNotifier(inotifyFd_, QSocketNotifier::Read, this);
    connect(inotifyNotifier_, &QSocketNotifier::activated, this, &CaptureDeviceDiscovery::readInotify);
}

void CaptureDeviceDiscovery::readInotify()
{
    // The events are read in place through a cast pointer, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[4096];
    bool touchesVideo = false;
    // Drains the queue until the non-blocking read has nothing left, so a burst of events costs
    // one rescan.
    for (;;) {
        const ssize_t length = read(inotifyFd_, buffer, sizeof buffer);
        if (length <= 0) break;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            // Events about the folder itself carry no name and have a `len` of 0.
            if (event->len > 0 && std::string_view(event->name).starts_with("video")) touchesVideo = true;
            offset += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    if (touchesVideo) rescanV4l2();
}

void CaptureDeviceDiscovery::publish()
{
    std::vector<CaptureDevice> next;
    std::set<QString> wrappedPaths;
    for (std::uint32_t id : pipeWireOrder_) {
        const CaptureDevice& device = pipeWireNodes_.at(id);
        next.push_back(device);
        if (!device.devicePath.isEmpty()) wrappedPaths.insert(device.devicePath);
    }
    for (const CaptureDevice& device : v4l2Devices_)
        if (!wrappedPaths.count(device.devicePath)) next.push_back(device);

    // Equality covers all fields, so a camera whose name changed counts as gone and added again.
    const auto has = [](const std::vector<CaptureDevice>& list, const CaptureDevice& device) {
        return std::any_of(list.begin(), list.end(), [&](const CaptureDevice& d) { return d == device; });
    };
    std::vector<CaptureDevice> gone, added;
    for (const CaptureDevice& d : devices_)
        if (!has(next, d)) gone.push_back(d);
    for (const CaptureDevice& d : next)
        if (!has(devices_, d)) added.push_back(d);
    // Stored before any signal, so a slot that calls devices() sees the new list. A change of
    // order alone is stored too, but not signalled.
    devices_ = std::move(next);
    if (gone.empty() && added.empty()) return;
    for (const CaptureDevice& d : gone) emit deviceDisconnected(d);
    for (const CaptureDevice& d : added) emit deviceConnected(d);
    emit devicesChanged();
}

} // namespace vantle
