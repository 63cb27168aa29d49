/*
 * Formats a camera's log text and ID, and hands opening to the backend that its `backend` field
 * selects.
 */
#include "platform/media/CaptureDevice.h"

#include "platform/media/CaptureSession.h"
#include "platform/media/PipeWireCameraBackend.h"
#include "platform/media/V4l2CameraBackend.h"

namespace vantle {

QString CaptureDevice::description() const
{
    QString text = QStringLiteral("<CaptureDevice %1 [%2]").arg(localizedName, uniqueID);
    if (!devicePath.isEmpty()) text += QLatin1Char(' ') + devicePath;
    return text + QLatin1Char('>');
}

QString CaptureDevice::pipeWireUniqueID(const QString& nodeName, std::uint32_t nodeId)
{
    // A nameless node with id 42 becomes "pipewire:42".
    return QStringLiteral("pipewire:") + (nodeName.isEmpty() ? QString::number(nodeId) : nodeName);
}

std::unique_ptr<CaptureSession> CaptureDevice::openSession(QString* error) const
{
    switch (backend) {
    case Backend::pipeWire:
        return PipeWireCameraBackend::openSession(*this, error);
    case Backend::v4l2:
        return V4l2CameraBackend::openSession(*this, error);
    }
    // Both enumerators return above; a value outside them ends here, with `error` left untouched.
    return nullptr;
}

} // namespace vantle
