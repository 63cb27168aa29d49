// Gives an object made once for the whole process to the main thread, whichever thread
// asked for it first: its signals then reach the windows that watch it in order, and it
// is never deleted (it lives as long as the process).
#pragma once

#include <QCoreApplication>
#include <QThread>

namespace vantle {

template <typename Object>
Object* keptOnMainThread(Object* object)
{
    if (QCoreApplication* app = QCoreApplication::instance(); app && object->thread() != app->thread())
        object->moveToThread(app->thread());
    return object;
}

} // namespace vantle
