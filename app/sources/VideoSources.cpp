/*
 * Builds the camera list and picks the cameras in use from it. A device change or the first queued
 * refresh runs updateSources(), which rebuilds the list through rebuildSources(), drops ended
 * webcam-app cameras, restores the demo and preferred cameras, and falls back to the first camera
 * in the list when there is no main one. The setters look cameras up by display name, so the list
 * must be filled before they can succeed. Choosing a main camera also sends its lookup table,
 * background and shader settings to the camera layer.
 */
#include "app/sources/VideoSources.h"

#include "app/link/VeskoCamera.h"
#include "app/render/CameraLookupTables.h"
#include "app/shell/IsRunningForPreviews.h"
#include "app/shell/Settings.h"
#include "app/sources/CameraLayerControl.h"
#include "app/sources/CaptureDeviceStream.h"
#include "app/sources/VirtualCameraAudience.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/media/CaptureDeviceDiscovery.h"

#include <QPointer>
#include <QStringList>

#include <algorithm>

namespace vantle {

namespace {

const QString kPreferredCamera = QStringLiteral("preferred-camera");
const QString kPreferredSubsource = QStringLiteral("preferred-subsource-name");
const QString kDemoModeCamera = QStringLiteral("demo-mode-camera-name");
// The program's own virtual camera goes by this name; it is no camera to choose.
const QString kVirtualCameraMark = QStringLiteral("Vantle");

// The platform's standard string order: code points after canonical normalisation.
bool displayNameBefore(const SourceSelection& a, const SourceSelection& b)
{
    // Normalising both sides makes an accented letter sort the same whether it is stored as one
    // code point or as a letter plus a combining mark.
    return a.displayName().normalized(QString::NormalizationForm_C) < b.displayName().normalized(QString::NormalizationForm_C);
}

// A webcam-app camera is asked to show the requested sub-source when it offers one of
// that id; an id it does not (or no longer) offers leaves its selection alone.
void selectSubsource(const SourceSelection& entry, const std::optional<QString>& subsource)
{
    const auto& camera = entry.veskoCameraObject();
    if (!camera || !subsource) return;
    const std::vector<VideoSourceProxy> offered = camera->sources();
    const auto found = std::find_if(offered.begin(), offered.end(),
                                    [&](const VideoSourceProxy& s) { return s.id == *subsource; });
    if (found != offered.end()) camera->selectSource(found->id);
}

} // namespace

// dependencies_ is declared before the three references, so it is initialised first and they can
// read the pointers from it after the move. Webcam-app cameras are listed at once; attached
// cameras wait for the queued updateSources().
VideoSources::VideoSources(Dependencies dependencies)
    : dependencies_(std::move(dependencies)),
      store_(dependencies_.store ? *dependencies_.store : Defaults::standard()),
      settings_(dependencies_.settings ? *dependencies_.settings : Settings::shared()),
      cameraLayer_(dependencies_.cameraLayer ? *dependencies_.cameraLayer : CameraLayerControl::shared())
{
    settings_.debugCameraExtension.sink(this, [](const bool& on) { CaptureDeviceStream::setDebugStamping(on); });
    if (dependencies_.veskoCameras) rebuildSources(std::nullopt, dependencies_.veskoCameras());
    refreshVirtualCamera();
    // The queued call may run after this object is gone; the QPointer is null by then and the
    // refresh is skipped.
    MainQueue::async([self = QPointer<VideoSources>(this)] {
        if (self) self->updateSources();
    });
    // Cameras come and go while the program runs; each change refreshes the list.
    if (dependencies_.discovery)
        connect(dependencies_.discovery, &CaptureDeviceDiscovery::devicesChanged, this, &VideoSources::updateSources);
}

VideoSources::~VideoSources() = default;

// A value of another type reads as if nothing were stored.
std::optional<QString> VideoSources::storedText(const QString& key) const
{
    const auto value = store_.value(key);
    if (!value || !value->is_string()) return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

// A missing value removes the key, so storedText() gives nullopt for it afterwards.
void VideoSources::storeText(const QString& key, const std::optional<QString>& value)
{
    if (value) store_.setValue(key, value->toStdString());
    else store_.remove(key);
}

std::optional<QString> VideoSources::preferredCameraName() const { return storedText(kPreferredCamera); }
std::optional<QString> VideoSources::preferredSubsourceName() const { return storedText(kPreferredSubsource); }
std::optional<QString> VideoSources::demoModeCameraName() const { return storedText(kDemoModeCamera); }

std::vector<CaptureDevice> VideoSources::videoCaptureDevices() const
{
    return dependencies_.discovery ? dependencies_.discovery->devices() : std::vector<CaptureDevice>{};
}

// A device is left out when the mark appears anywhere in its name, with the same capitals.
// virtualCameraDevice() uses the same test, so a device is either a camera or a candidate for the
// virtual one, never both.
std::vector<CaptureDevice> VideoSources::cameraDevices(const std::vector<CaptureDevice>& devices)
{
    std::vector<CaptureDevice> cameras;
    std::copy_if(devices.begin(), devices.end(), std::back_inserter(cameras),
                 [](const CaptureDevice& d) { return !d.localizedName.contains(kVirtualCameraMark); });
    return cameras;
}

std::optional<CaptureDevice> VideoSources::virtualCameraDevice(const std::vector<CaptureDevice>& devices)
{
    const auto found = std::find_if(devices.begin(), devices.end(),
                                    [](const CaptureDevice& d) { return d.localizedName.contains(kVirtualCameraMark); });
    return found == devices.end() ? std::nullopt : std::optional(*found);
}

// May return null, and callers must check for it. A name, when given, is the one the stream is to
// show in place of the device's own.
std::shared_ptr<CaptureDeviceStream> VideoSources::makeStream(const CaptureDevice& device,
                                                              const std::optional<QString>& name) const
{
    if (dependencies_.makeStream) return dependencies_.makeStream(device, name);
    QString error;
    auto stream = CaptureDeviceStream::make(device, name, &error);
    if (!stream) logLine(QStringLiteral("Cannot open camera %1: %2").arg(logExcerpt(device.description()), error));
    return stream;
}

bool VideoSources::sameSources(const std::vector<SourceSelection>& a, const std::vector<SourceSelection>& b)
{
    if (a != b) return false;
    // Equal names over another device (a camera unplugged and another of its name
    // plugged in) need the new device's stream.
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The vectors compared equal above, so they have the same length and i is valid in both.
        // The casts give null for entries with no capture stream, such as webcam-app cameras;
        // those are settled by the comparison above.
        const auto& sa = std::dynamic_pointer_cast<CaptureDeviceStream>(a[i].captureStream());
        const auto& sb = std::dynamic_pointer_cast<CaptureDeviceStream>(b[i].captureStream());
        if (bool(sa) != bool(sb)) return false;
        if (sa && !(sa->device.get() == sb->device.get())) return false;
    }
    return true;
}

// nullopt and an empty list mean different things here: nullopt keeps the current entries of that
// kind, while an empty list removes them all. updateSources() passes nullopt for the webcam-app
// cameras so that a device change leaves them in place.
void VideoSources::rebuildSources(const std::optional<std::vector<CaptureDevice>>& devices,
                                  const std::optional<std::vector<std::shared_ptr<VeskoCamera>>>& veskoCameras)
{
    MainQueue::precondition("VideoSources.rebuildSources");
    if (isRunningForPreviews()) return;

    std::vector<SourceSelection> next;
    if (devices) {
        // Sorting by unique ID makes the numbering below independent of the order in which the
        // devices were reported.
        std::vector<CaptureDevice> sorted = *devices;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const CaptureDevice& a, const CaptureDevice& b) { return a.uniqueID < b.uniqueID; });
        std::vector<std::shared_ptr<CaptureDeviceStream>> streams;
        for (const CaptureDevice& device : sorted) {
            // Counts the streams already made for devices of this name. Three cameras called "HD
            // Webcam" become "HD Webcam", "HD Webcam (1)" and "HD Webcam (2)" in ID order. A
            // device whose stream could not be made is not counted, so the next one of its name
            // takes the free place.
            const auto count = std::count_if(streams.begin(), streams.end(), [&](const auto& s) {
                return s->device->localizedName == device.localizedName;
            });
            std::shared_ptr<CaptureDeviceStream> stream;
            if (count >= 1) {
                logLine(QStringLiteral("Disambiguated ") + logExcerpt(device.description()));
                stream = makeStream(device, QStringLiteral("%1 (%2)").arg(device.localizedName).arg(count));
            }
            // Serves the first camera of a name, and is also the second try when the numbered
            // stream could not be made. If this fails as well, the device is left out of the list.
            if (!stream) stream = makeStream(device, std::nullopt);
            if (stream) streams.push_back(stream);
        }
        for (auto& stream : streams) next.push_back(SourceSelection::captureDevice(std::move(stream)));
    } else {
        for (const SourceSelection& s : videoSources.get())
            if (s.kind() == SourceSelection::Kind::captureDevice) next.push_back(s);
    }

    if (veskoCameras) {
        for (const auto& camera : *veskoCameras)
            if (camera && !camera->name().isEmpty()) next.push_back(SourceSelection::veskoCamera(camera));
    } else {
        for (const SourceSelection& s : videoSources.get())
            if (s.kind() == SourceSelection::Kind::veskoCamera) next.push_back(s);
    }

    // Capture devices were added before webcam-app cameras, and the stable sort keeps that order
    // among equal names. source() takes the first match, so an attached camera wins over a
    // webcam-app camera of the same display name.
    std::stable_sort(next.begin(), next.end(), displayNameBefore);
    // The streams in next are newly made on each rebuild. When nothing has changed they are
    // dropped here and the list keeps its existing streams, which may be running.
    if (!sameSources(next, videoSources.get())) videoSources = std::move(next);
}

// The order of the steps matters: the list must be current before names are looked up, and the
// preferred camera is tried before the fallback. The main camera is cleared here only when its
// webcam-app connection has ended.
void VideoSources::updateSources()
{
    MainQueue::precondition("VideoSources.updateSources");
    rebuildSources(cameraDevices(videoCaptureDevices()), std::nullopt);

    // A webcam-app camera whose connection ended shows nothing any more: it stops being
    // the main camera and leaves the list, so that another camera is chosen below.
    const auto ended = [](const SourceSelection& s) {
        return s.kind() == SourceSelection::Kind::veskoCamera && s.veskoCameraObject() &&
               s.veskoCameraObject()->connectionEnded();
    };
    if (ended(mainCamera.get())) mainCamera = SourceSelection::none();
    // Must come before the preferred camera is looked up, or a preferred name could select the
    // ended camera again.
    if (const auto& list = videoSources.get(); std::any_of(list.begin(), list.end(), ended)) {
        auto remaining = list;
        std::erase_if(remaining, ended);
        videoSources = std::move(remaining);
    }

    // Tried on each refresh while no demo camera is resolved. A stored name whose camera is absent
    // stays stored, so the camera is picked up once it appears.
    if (const auto demo = demoModeCameraName(); demo && demoModeCameraSource->name() == QLatin1String("none"))
        setDemoModeCamera(*demo);

    // Passes persist as false because both values come from the store already. A main camera set
    // without persisting gives way here to the preferred one at the next refresh, if that one is
    // in the list.
    if (const auto preferred = preferredCameraName(); preferred && *preferred != mainCamera->displayName())
        if (source(*preferred)) setMainCamera(*preferred, false, preferredSubsourceName());

    if (mainCamera->name() == QLatin1String("none")) {
        const auto& list = videoSources.get();
        const auto first = std::find_if(list.begin(), list.end(), [](const SourceSelection& s) {
            return !s.displayName().contains(kVirtualCameraMark);
        });
        // Not persisted, so the fallback leaves the stored preference alone. If the preferred
        // "Desk Cam" is absent at start, "Built-in" may be used, and the refresh that lists "Desk
        // Cam" switches to it.
        if (first != list.end()) setMainCamera(first->displayName(), false, std::nullopt);
    }
    refreshVirtualCamera();
}

std::optional<SourceSelection> VideoSources::source(const QString& displayName) const
{
    const auto& list = videoSources.get();
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const SourceSelection& s) { return s.displayName() == displayName; });
    return found == list.end() ? std::nullopt : std::optional(*found);
}

// Copies the list, extends it and assigns it whole; a selection already present leaves it
// untouched.
void VideoSources::appendActive(const SourceSelection& selection)
{
    if (SourceSelection::contains(activeSources.get(), selection)) return;
    auto next = activeSources.get();
    next.push_back(selection);
    activeSources = std::move(next);
}

// Switches the main camera in a fixed order: state, stored preference, sub-source, start, camera
// layer, and only then the stop of the previous camera. An unknown name returns before anything is
// changed or stored.
void VideoSources::setMainCamera(const QString& name, bool persist, const std::optional<QString>& subsource)
{
    MainQueue::precondition("VideoSources.setMainCamera");
    // The same camera with another sub-source goes on, so that the sub-source can be switched.
    if (mainCamera->displayName() == name && subsource == mainCamera->selectedSubsourceID()) return;

    QStringList available;
    for (const SourceSelection& s : videoSources.get()) available << s.displayName();
    logLine(QStringList{QStringLiteral("Setting Main Camera to source named"), logExcerpt(name),
                        QStringLiteral("available devices: "), logExcerpt(available.join(QLatin1Char(',')), 1000)}
                .join(QLatin1Char(' ')));

    const auto entry = source(name);
    if (!entry) return;
    // Copied now because the assignment below replaces the selection, and the old camera is still
    // needed for the stop at the end.
    const SourceSelection previous = mainCamera.get();
    mainCamera = *entry;
    if (persist) {
        storeText(kPreferredCamera, name);
        storeText(kPreferredSubsource, subsource);
    }
    selectSubsource(*entry, subsource);
    // An unknown virtual camera counts as watched, so the program window shows the camera.
    const bool watched = !extensionDevice_ || extensionDevice_->activeStreamsCount() >= 1;
    if (!entry->isRunning() && watched) {
        entry->start();
        logLine(QStringLiteral("📸 Selected source for the first time and started it running ") + logExcerpt(entry->description()));
    }
    appendActive(*entry);
    updateMainCameraLUT();
    // When only the sub-source changed, both names are equal and the stop is skipped, since it
    // would end the camera just selected.
    if (previous.name() != entry->name()) previous.stop();
    logLine(QStringLiteral("🟣 Selected source ") + logExcerpt(entry->description()));
}

// Returns false for a name not in the list and leaves the current shared camera as it was. Unlike
// setMainCamera(), it starts the camera whether or not the virtual camera is being watched, and it
// stores nothing.
bool VideoSources::setSharedCamera(const QString& name, const std::optional<QString>& subsource)
{
    MainQueue::precondition("VideoSources.setSharedCamera");
    const auto entry = source(name);
    if (!entry) return false;
    sharedCamera = *entry;
    selectSubsource(*entry, subsource);
    if (!entry->isRunning()) {
        entry->start();
        logLine(QStringLiteral("📸 Selected source for the first time and started it running ") + logExcerpt(entry->description()));
    }
    appendActive(*entry);
    return true;
}

// Sets the source and the matching stream but does not start the stream. The old stream is dealt
// with first, while demoModeCameraSource still names the camera it belongs to.
void VideoSources::setDemoModeCamera(const std::optional<QString>& name)
{
    MainQueue::precondition("VideoSources.setDemoModeCamera");
    // The main camera's stream is never stopped here.
    if (demoModeCameraSource->name() != mainCamera->name() && demoModeCameraStream.get())
        demoModeCameraStream.get()->stop();
    demoModeCameraSource = (name ? source(*name) : std::nullopt).value_or(SourceSelection::none());
    // Stored even when no such camera is listed, which lets updateSources() try again later. A
    // null name clears the setting.
    storeText(kDemoModeCamera, name);
    demoModeCameraStream = nullptr;
    // For a webcam-app camera or no camera the stream stays null.
    if (demoModeCameraSource->kind() == SourceSelection::Kind::captureDevice)
        demoModeCameraStream = std::dynamic_pointer_cast<CaptureDeviceStream>(demoModeCameraSource->captureStream());
}

// Marks a camera as active without starting it; a missing or unknown name does nothing.
void VideoSources::activateSource(const std::optional<QString>& name)
{
    if (!name) return;
    if (const auto entry = source(*name)) appendActive(*entry);
}

void VideoSources::toggleMainCamera()
{
    // Starting and stopping act on the selected camera without assigning mainCamera, so the two
    // change signals are sent by hand around them.
    emit willChange();
    // Read before the switch, because the layer's visibility below depends on the state the camera
    // had before.
    const bool wasRunning = mainCamera->isRunning();
    if (wasRunning) {
        mainCamera->stop();
    } else {
        mainCamera->start();
    }
    emit changed();
    // The layer follows the camera: hidden while it is off, shown again once it is back.
    cameraLayer_.setCameraVisible(!wasRunning);
}

// Brings the camera layer in line with the main camera. setMainCamera() calls it after assigning
// mainCamera, since the camera is read from there.
void VideoSources::updateMainCameraLUT()
{
    const SourceSelection camera = mainCamera.get();
    mainCameraLUT_ = CameraLookupTables::storedTable(settings_, camera.name());
    cameraLayer_.setCameraLUT(mainCameraLUT_);
    const auto configuration = settings_.configuration(camera);
    // Stays empty when there is no background or its URL is not a local file. It is passed on all
    // the same, so the layer is not left with the previous camera's picture by a skipped call.
    QImage background;
    if (const auto& url = configuration->backgroundImageURL.get(); url && url->isLocalFile())
        background = QImage(url->toLocalFile());
    cameraLayer_.setBackgroundImage(background);
    cameraLayer_.updateCameraShaderModifiers(configuration);
}

// Uses the source's name(), the same key by which updateMainCameraLUT() looks a table up.
// mainCameraLUT_ is not touched in this method itself.
void VideoSources::loadCubeLUT(const std::optional<QUrl>& file, const SourceSelection& source, LUTLoaded loaded)
{
    CameraLookupTables::loadCubeLUT(file, source.name(), settings_, std::move(loaded));
}

void VideoSources::refreshVirtualCamera()
{
    if (isRunningForPreviews()) return;
    const auto device = virtualCameraDevice(videoCaptureDevices());
    logLine(QStringLiteral("Virtual Camera ") + (device ? logExcerpt(device->description()) : QStringLiteral("nil")));
    // The handle is made once and then kept, even if the device is later missing from the list.
    // Until one exists, each refresh tries again.
    if (device && !extensionDevice_ && dependencies_.makeExtensionDevice) {
        extensionDevice_ = dependencies_.makeExtensionDevice(*device);
        VirtualCameraAudience::setCurrent(extensionDevice_);
    }
}

std::shared_ptr<Presentable> VideoSources::presentable() const
{
    // No wired phone or tablet streams here, so nothing stands in for a missing camera.
    return sharedCamera->presentable();
}

void VideoSources::stop(std::function<void()> done)
{
    // A copy, because its name is still needed to clear activeSources before sharedCamera is
    // reset.
    const SourceSelection shared = sharedCamera.get();
    shared.stop();
    auto next = activeSources.get();
    std::erase_if(next, [&](const SourceSelection& s) { return s.name() == shared.name(); });
    activeSources = std::move(next);
    sharedCamera = SourceSelection::none();
    // Called before stop() returns, when sharedCamera and activeSources are already updated.
    if (done) done();
}

} // namespace vantle
