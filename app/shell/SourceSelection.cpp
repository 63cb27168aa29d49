/*
 * Implements a camera choice as a kind plus an optional payload: the factories set a stream, a
 * camera or just a name, and the queries branch on the kind. Where a payload exists it answers for
 * itself, otherwise the stored name and flag do. Equality, contains() and qHash() all go through
 * name(), so they agree with one another.
 */
#include "app/shell/SourceSelection.h"

#include "app/link/VeskoCamera.h"
#include "app/shell/Presentable.h"

#include <QHash>
#include <QUrl>

#include <algorithm>

namespace vantle {

SourceSelection::SourceSelection(Kind kind, QString cameraName, bool isContinuityCamera)
    : kind_(kind), cameraName_(std::move(cameraName)), isContinuityCamera_(isContinuityCamera)
{
}

SourceSelection SourceSelection::captureDevice(std::shared_ptr<CaptureStream> stream)
{
    // The stored name stays empty because name() asks the stream.
    SourceSelection selection(Kind::captureDevice, {});
    selection.stream_ = std::move(stream);
    return selection;
}

SourceSelection SourceSelection::veskoCamera(std::shared_ptr<VeskoCamera> camera)
{
    SourceSelection selection(Kind::veskoCamera, {});
    selection.camera_ = std::move(camera);
    return selection;
}

SourceSelection SourceSelection::captureDevice(QString localizedName, QString disambiguatingName, bool isContinuityCamera)
{
    // The second name wins when it is not empty: ("Webcam", "Webcam 2") gives "Webcam 2", while
    // ("Webcam", "") gives "Webcam".
    return SourceSelection(Kind::captureDevice, disambiguatingName.isEmpty() ? std::move(localizedName) : std::move(disambiguatingName),
                           isContinuityCamera);
}

SourceSelection SourceSelection::veskoCamera(QString cameraName) { return SourceSelection(Kind::veskoCamera, std::move(cameraName)); }

SourceSelection SourceSelection::none() { return SourceSelection(Kind::none, {}); }

SourceSelection SourceSelection::debugImageCamera() { return SourceSelection(Kind::debugImageCamera, {}); }

// The flag given at construction counts only while there is no stream; a stream's own answer
// overrides it.
bool SourceSelection::isContinuityCamera() const { return stream_ ? stream_->isContinuityCamera() : isContinuityCamera_; }

QString SourceSelection::name() const
{
    switch (kind_) {
    case Kind::captureDevice:
        return stream_ ? stream_->sourceName() : cameraName_;
    case Kind::veskoCamera:
        return camera_ ? camera_->name() : cameraName_;
    case Kind::none:
        return QStringLiteral("none");
    case Kind::debugImageCamera:
        return QStringLiteral("debug");
    }
    return {};
}

QString SourceSelection::displayName() const
{
    switch (kind_) {
    case Kind::captureDevice:
    case Kind::veskoCamera:
        return name();
    case Kind::none:
        return QStringLiteral("Select camera...");
    case Kind::debugImageCamera:
        return QStringLiteral("Debug");
    }
    return {};
}

std::optional<QString> SourceSelection::selectedSubsourceID() const
{
    // A selection that carries only a name has no camera to ask, so it reports no sub-source even
    // for a webcam-app camera.
    if (kind_ != Kind::veskoCamera || !camera_) return std::nullopt;
    const std::optional<VideoSourceProxy> selected = camera_->selectedSource();
    return selected ? std::optional<QString>(selected->id) : std::nullopt;
}

bool SourceSelection::isRunning() const
{
    switch (kind_) {
    case Kind::captureDevice:
        return stream_ && stream_->isRunning();
    case Kind::veskoCamera:
        return camera_ && camera_->isStreaming();
    case Kind::none:
        return false;
    case Kind::debugImageCamera:
        return true;
    }
    return false;
}

// Can be const because it changes the stream or camera pointed to, not the selection itself. A
// selection without a payload does nothing.
void SourceSelection::start() const
{
    if (kind_ == Kind::captureDevice && stream_) stream_->start();
    if (kind_ == Kind::veskoCamera && camera_) camera_->startVideoStream();
}

void SourceSelection::stop() const
{
    if (kind_ == Kind::captureDevice && stream_) stream_->stop();
    if (kind_ == Kind::veskoCamera && camera_) camera_->stopVideoStream();
}

QString SourceSelection::deepLink() const
{
    // The characters a URL path may hold as they are, beyond the unreserved ones.
    static const QByteArray pathCharacters("!$&'()*+,/:;=@");
    return QStringLiteral("vantle://camera/") +
           QString::fromLatin1(QUrl::toPercentEncoding(displayName(), pathCharacters));
}

QString SourceSelection::description() const
{
    switch (kind_) {
    case Kind::captureDevice:
        return QStringLiteral("captureDevice(%1)").arg(name());
    case Kind::veskoCamera:
        return QStringLiteral("veskoCamera(%1)").arg(name());
    case Kind::none:
        return QStringLiteral("none");
    case Kind::debugImageCamera:
        return QStringLiteral("debugImageCamera");
    }
    return {};
}

std::shared_ptr<Presentable> SourceSelection::presentable() const
{
    if (kind_ == Kind::captureDevice && stream_) return stream_->presentable();
    // The cast yields null for an absent camera and for one that is not a Presentable; otherwise
    // the result shares ownership with this selection.
    if (kind_ == Kind::veskoCamera) return std::dynamic_pointer_cast<Presentable>(camera_);
    return nullptr;
}

bool SourceSelection::contains(const std::vector<SourceSelection>& list, const SourceSelection& selection)
{
    // The kind plays no part in the match, so a name-only selection finds the entry that carries
    // the live stream of that name.
    const QString wanted = selection.name();
    return std::any_of(list.begin(), list.end(), [&](const SourceSelection& s) { return s.name() == wanted; });
}

// Equal selections must hash alike, hence the name and nothing else. Since the name is read live
// from the payload, it must not change while the selection is a key in a hash container.
std::size_t qHash(const SourceSelection& selection, std::size_t seed) { return ::qHash(selection.name(), seed); }

} // namespace vantle
