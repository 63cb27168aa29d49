/*
 * Holds one process-wide factory in a function-local static, built at first use, so that
 * installing it does not depend on static initialisation order.
 */
#include "app/editor/window/DeckCardCommands.h"

namespace vantle {

namespace {
DeckCardCommands::Factory& installedFactory()
{
    static DeckCardCommands::Factory factory;
    return factory;
}
} // namespace

void DeckCardCommands::installFactory(Factory factory) { installedFactory() = std::move(factory); }

std::unique_ptr<DeckCardCommands> DeckCardCommands::make(DeckEditorWindow& window)
{
    return installedFactory() ? installedFactory()(window) : nullptr;
}

} // namespace vantle
