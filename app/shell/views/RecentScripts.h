// The documents opened recently, mirrored from the document controller's list into a
// published property so that the landing window's list updates. The program keeps no
// list of its own; the mirror changes only when refreshed.
#pragma once

#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QList>
#include <QUrl>

namespace vantle {

class RecentScripts : public ObservableObject {
    Q_OBJECT
public:
    // Made on first use; lives until the process exits. Main thread.
    static RecentScripts& shared();

    // The document controller's recent documents as of the last refresh, most recent
    // first; empty before the first one.
    Published<QList<QUrl>> latestURLs{this};

    // When the document controller's list differs from latestURLs, a later main-queue
    // turn copies the list as it is then; nothing is published when nothing changed.
    void refresh();

private:
    RecentScripts() = default;
};

} // namespace vantle
