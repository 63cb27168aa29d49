#include "app/audio/views/QueuedRefresh.h"

namespace vantle {

void QueuedRefresh::schedule()
{
    if (queued_) return;
    queued_ = true;
    QMetaObject::invokeMethod(owner_, [this] {
        queued_ = false;
        refresh_();
    }, Qt::QueuedConnection);
}

} // namespace vantle
