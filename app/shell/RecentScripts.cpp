/*
 * Compares the controller's list with the published one and defers the write through a guarded
 * pointer.
 */
#include "app/shell/RecentScripts.h"

#include "app/shell/DocumentController.h"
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
    const QList<QUrl> urls = DocumentController::shared().recentDocumentURLs();
    // An equal list, order included, ends here, so observers hear nothing.
    if (urls == latestURLs.get()) return;
    QPointer<RecentScripts> self(this);
    MainQueue::async([self, urls] {
        if (self) self->latestURLs = urls;
    });
}

} // namespace vantle
