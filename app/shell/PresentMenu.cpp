/*
 * Holds plain references, so the presentation and the document must outlive it.
 */
#include "app/shell/PresentMenu.h"

namespace vantle {

PresentMenu::PresentMenu(Presentation& presentation, FocusedDocument& document, QObject* parent) : QObject(parent), presentation_(presentation), document_(document)
{
}

} // namespace vantle
