#include "app/services/StudioWebsiteRequest.h"

#include <QNetworkReply>

namespace vantle {

void StudioWebsiteRequest::cancel()
{
    if (finished_) return;
    cancelled_ = true;
    // The reply's end is ignored from here on; the caller hears the cancellation now.
    if (reply_) reply_->abort();
    if (finish() && onCancel_) onCancel_();
}

bool StudioWebsiteRequest::finish()
{
    if (finished_) return false;
    finished_ = true;
    return true;
}

} // namespace vantle
