#include "app/shell/DebugInfo.h"

namespace vantle {

class DebugInfoStandIn final : public DebugInfo {
public:
    DebugInfoStandIn() = default;
};

namespace {

DebugInfo::Factory& factory()
{
    static DebugInfo::Factory instance;
    return instance;
}

} // namespace

DebugInfo& DebugInfo::shared()
{
    static DebugInfo* instance = [] {
        DebugInfo* made = factory() ? factory()() : nullptr;
        return made ? made : new DebugInfoStandIn;
    }();
    return *instance;
}

void DebugInfo::installFactory(Factory make)
{
    factory() = std::move(make);
}

} // namespace vantle
