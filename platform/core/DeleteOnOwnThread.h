// Deleting a QObject from wherever its last owner lets go of it. While the object's
// thread still runs, the deletion is left to that thread's event loop: the caller may be
// inside one of the object's own notifications, or on another thread. Once that thread
// has finished no loop will ever take the deletion up, so the object goes at once;
// nothing can be running on it any more.
#pragma once

class QObject;

namespace vantle {

void deleteOnOwnThread(QObject* object);

} // namespace vantle
