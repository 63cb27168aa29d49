// One request in flight to the web service (or a download it named): cancel() abandons it,
// and its caller then hears the cancellation once, instead of the answer. Main thread.
#pragma once

#include <QNetworkReply>
#include <QPointer>

#include <functional>

namespace vantle {

class StudioWebsiteRequest {
public:
    explicit StudioWebsiteRequest(std::function<void()> onCancel) : onCancel_(std::move(onCancel)) {}

    void cancel();
    bool isCancelled() const { return cancelled_; }
    bool isFinished() const { return finished_; }

    // Used by the client: the reply once it was sent, and the end of the request.
    void setReply(QNetworkReply* reply) { reply_ = reply; }
    // True the first time only: a request ends once, by its answer or by cancel().
    bool finish();

private:
    std::function<void()> onCancel_;
    QPointer<QNetworkReply> reply_;
    bool cancelled_ = false;
    bool finished_ = false;
};

} // namespace vantle
