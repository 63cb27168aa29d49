#include "app/services/UntitledDocumentOpener.h"

#include "platform/core/Log.h"

namespace vantle {

namespace {

class NoWindows final : public UntitledDocumentOpener {
public:
    std::optional<QString> openUntitledDocument() override
    {
        logLine(QStringLiteral("No document window can be opened here"));
        return QStringLiteral("No document window can be opened.");
    }
};

} // namespace

template <>
std::unique_ptr<UntitledDocumentOpener> SharedService<UntitledDocumentOpener>::makeStandIn()
{
    return std::make_unique<NoWindows>();
}

} // namespace vantle
