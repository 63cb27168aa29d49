#include "app/shell/Presentation.h"

namespace vantle {

Presentation& Presentation::shared()
{
    static auto* instance = new Presentation;
    return *instance;
}

} // namespace vantle
