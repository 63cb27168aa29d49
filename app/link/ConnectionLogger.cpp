/*
 * Joins the colour's emoji, a space and the text into one string and passes it to logLine in a
 * single call.
 */
#include "app/link/ConnectionLogger.h"

#include "platform/core/Log.h"

namespace vantle {

QString ConnectionLogger::line(const QString& text, SystemColor color)
{
    return emoji(color) + QLatin1Char(' ') + text;
}

void ConnectionLogger::log(const QString& text, SystemColor color) const
{
    logLine(line(text, color));
}

} // namespace vantle
