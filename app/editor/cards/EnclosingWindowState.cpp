/*
 * Climbs from the view itself through its parents to the first DocViewWrapper that has a window
 * state, passing over wrappers without one.
 */
#include "app/editor/cards/EnclosingWindowState.h"

#include "app/shell/views/DocViewWrapper.h"

namespace vantle {

DocumentWindowState* enclosingWindowState(const QWidget* view)
{
    for (const QWidget* up = view; up; up = up->parentWidget())
        if (auto* wrapper = qobject_cast<const DocViewWrapper*>(up); wrapper && wrapper->documentWindowState())
            return wrapper->documentWindowState();
    return nullptr;
}

} // namespace vantle
