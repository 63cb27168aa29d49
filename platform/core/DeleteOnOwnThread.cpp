/*
 * Deletes at once when the object has no thread or a finished one, otherwise posts deleteLater;
 * null is ignored.
 */
#include "platform/core/DeleteOnOwnThread.h"

#include <QObject>
#include <QThread>

namespace vantle {

void deleteOnOwnThread(QObject* object)
{
    if (!object) return;
    QThread* home = object->thread();
    if (!home || home->isFinished()) {
        delete object;
        return;
    }
    object->deleteLater();
}

} // namespace vantle
