// Opens a new untitled document window through the standard new-document command, whose
// factory takes the document waiting in PendingNewDocument. The services prepare the
// document and then ask this; the window layer installs the real opener. The stand-in
// opens nothing and says so. Main thread.
#pragma once

#include "platform/core/SharedService.h"

#include <QString>

#include <optional>

namespace vantle {

class UntitledDocumentOpener : public SharedService<UntitledDocumentOpener> {
public:
    virtual ~UntitledDocumentOpener() = default;
    // None when a window opened, else why not.
    virtual std::optional<QString> openUntitledDocument() = 0;
};

template <>
std::unique_ptr<UntitledDocumentOpener> SharedService<UntitledDocumentOpener>::makeStandIn();

} // namespace vantle
