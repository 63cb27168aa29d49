/*
 * Supplies the default bodies for camera requests that a subclass has not overridden; they write a
 * log line and send nothing.
 */
#include "app/link/VeskoCamera.h"

#include "platform/core/Log.h"

namespace vantle {

void VeskoCamera::selectPreset(const QString& presetId)
{
    logLine(QStringLiteral("VeskoCamera (not connected): select preset ") + presetId + QStringLiteral(" on ") + name());
}

void VeskoCamera::sendTeleprompterText(const QString& caption)
{
    // Logs the caption's length in UTF-16 units, not its text.
    logLine(QStringLiteral("VeskoCamera (not connected): teleprompter text of %1 characters to ").arg(caption.size()) +
            name());
}

} // namespace vantle
