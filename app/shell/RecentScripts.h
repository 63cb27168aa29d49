// The observable list of recently opened documents, which the landing window refreshes
// each time it comes on screen.
#pragma once

#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QList>
#include <QUrl>

namespace vantle {

class RecentScripts : public ObservableObject {
    Q_OBJECT
public:
    static RecentScripts& shared();

    Published<QList<QUrl>> latestURLs{this};

    // Reads the document controller's recent documents; when they differ from
    // latestURLs, replaces latestURLs with them in a later main-queue turn.
    void refresh();

private:
    RecentScripts() = default;
};

} // namespace vantle
