// Checks the update feed on request. It never downloads or runs anything; a check only
// looks at the feed its delegate names, and is possible only while there is one.
#pragma once

#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

namespace vantle {

class UpdateFeedDelegate;

class Updater : public ObservableObject {
    Q_OBJECT
public:
    explicit Updater(UpdateFeedDelegate* delegate, QObject* parent = nullptr);

    // Whether a check may start now.
    Published<bool> canCheckForUpdates{this, false};

    void start();
    void checkForUpdates();

private:
    void refreshCanCheck();

    UpdateFeedDelegate* delegate_;
    bool started_ = false;
};

} // namespace vantle
