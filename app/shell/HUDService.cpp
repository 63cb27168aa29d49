#include "app/shell/HUDService.h"

namespace vantle {

HUDService& HUDService::shared()
{
    static auto* instance = new HUDService;
    return *instance;
}

} // namespace vantle
