#include "app/shell/SourceSelection.h"

namespace vantle {

SourceSelection::SourceSelection(Kind kind, QString cameraName, bool isContinuityCamera)
    : kind_(kind), cameraName_(std::move(cameraName)), isContinuityCamera_(isContinuityCamera)
{
}

SourceSelection SourceSelection::captureDevice(QString localizedName, QString disambiguatingName, bool isContinuityCamera)
{
    return SourceSelection(Kind::captureDevice, disambiguatingName.isEmpty() ? std::move(localizedName) : std::move(disambiguatingName),
                           isContinuityCamera);
}

SourceSelection SourceSelection::veskoCamera(QString cameraName) { return SourceSelection(Kind::veskoCamera, std::move(cameraName)); }

SourceSelection SourceSelection::none() { return SourceSelection(Kind::none, {}); }

SourceSelection SourceSelection::debugImageCamera() { return SourceSelection(Kind::debugImageCamera, {}); }

QString SourceSelection::displayName() const
{
    switch (kind_) {
    case Kind::captureDevice:
    case Kind::veskoCamera:
        return cameraName_;
    case Kind::none:
        return QStringLiteral("Select camera...");
    case Kind::debugImageCamera:
        return QStringLiteral("Debug");
    }
    return {};
}

QString SourceSelection::name() const
{
    switch (kind_) {
    case Kind::captureDevice:
    case Kind::veskoCamera:
        return cameraName_;
    case Kind::none:
        return QStringLiteral("none");
    case Kind::debugImageCamera:
        return QStringLiteral("debug");
    }
    return {};
}

} // namespace vantle
