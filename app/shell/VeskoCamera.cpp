/*
 * Answers a preset selection with a log line naming the preset and the camera.
 */
#include "app/shell/VeskoCamera.h"

#include "platform/core/Log.h"

namespace vantle {

void VeskoCamera::selectPreset(const QString& presetId)
{
    logLine(QStringLiteral("VeskoCamera (not connected): select preset ") + presetId + QStringLiteral(" on ") + name());
}

} // namespace vantle
