#include "app/shell/views/RecentScripts.h"

#include "app/shell/views/DocumentController.h"
#include "platform/dispatch/MainQueue.h"

#include <QPointer>

namespace vantle {

RecentScripts& RecentScripts::shared()
{
    static auto* instance = new RecentScripts;
    return *instance;
}

void RecentScripts::refresh()
{
    if (DocumentController::shared().recentDocumentURLs() == latestURLs.get()) return;
    QPointer<RecentScripts> self(this);
    // The list is read again when the block runs, so refreshes queued back to back all
    // leave the newest list.
    MainQueue::async([self] {
        if (self) self->latestURLs = DocumentController::shared().recentDocumentURLs();
    });
}

} // namespace vantle
