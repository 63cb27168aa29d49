/*
 * Keeps the installed background in one process-wide atomic pointer, which does not own the
 * object; null means that none is installed.
 */
#include "app/shell/views/DesktopHUDBackground.h"

#include <atomic>

namespace vantle {

namespace {
std::atomic<DesktopHUDBackground*>& slot()
{
    static std::atomic<DesktopHUDBackground*> installed{nullptr};
    return installed;
}
} // namespace

DesktopHUDBackground* DesktopHUDBackground::installed() { return slot().load(); }

void DesktopHUDBackground::install(DesktopHUDBackground* background) { slot().store(background); }

} // namespace vantle
