// One audio source routed into the mix: whether it is muted and whether it is heard on
// the headphone output. The audio engine makes routers and applies these switches to its
// channels; the shell toggles them by the source's id.
#pragma once

#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QString>

namespace vantle {

class AudioRouter : public ObservableObject {
    Q_OBJECT
public:
    // `sourceId` identifies the routed source (a device UID, "Display 1920 x 1080",
    // "music", "none", ...).
    explicit AudioRouter(QString sourceId, QObject* parent = nullptr);

    const QString& sourceId() const { return sourceId_; }

    Published<bool> isMuted{this, false};

    bool headphoneMonitoring() const { return headphoneMonitoring_; }
    virtual void setHeadphoneMonitoring(bool monitoring);

private:
    QString sourceId_;
    bool headphoneMonitoring_ = false;
};

} // namespace vantle
