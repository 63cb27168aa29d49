// A window factory for the tests: it takes the document waiting to open, as the program's
// untitled-document window would, and keeps it for the test to look at.
#pragma once

#include "app/model/PendingNewDocument.h"
#include "app/model/TarquelleDoc.h"
#include "app/services/UntitledDocumentOpener.h"

#include <memory>
#include <optional>

namespace vantle::test {

struct TakingOpener final : UntitledDocumentOpener {
    std::shared_ptr<TarquelleDoc> opened;
    std::optional<QString> openUntitledDocument() override
    {
        opened = makeNewDocument();
        return std::nullopt;
    }
};

} // namespace vantle::test
