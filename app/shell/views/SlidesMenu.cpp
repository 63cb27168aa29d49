#include "app/shell/views/SlidesMenu.h"

namespace vantle {

SlidesMenu::SlidesMenu(FocusedDocument& document, QObject* parent) : QObject(parent), document_(document)
{
}

} // namespace vantle
