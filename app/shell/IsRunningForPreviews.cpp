/*
 * Keeps the answer in a static local, set on the first call, so later changes to the environment
 * go unseen.
 */
#include "app/shell/IsRunningForPreviews.h"

#include <QProcessEnvironment>

namespace vantle {

bool isRunningForPreviews()
{
    static const bool value =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("XCODE_RUNNING_FOR_PREVIEWS")) == QLatin1String("1");
    return value;
}

} // namespace vantle
