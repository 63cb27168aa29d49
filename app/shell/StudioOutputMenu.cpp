/*
 * Stores references to the extension, audio and settings objects without owning them, so all three
 * must outlive this object.
 */
#include "app/shell/StudioOutputMenu.h"

namespace vantle {

StudioOutputMenu::StudioOutputMenu(ExtensionState& extensionState, AudioState& audioState, Settings& settings,
                                   QObject* parent)
    : QObject(parent), extensionState_(extensionState), audioState_(audioState), settings_(settings)
{
}

void StudioOutputMenu::addItems(QMenu*) {}

} // namespace vantle
