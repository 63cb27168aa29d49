/*
 * Counts holds and signals the first and the last.
 */
#include "app/audio/MixUse.h"

namespace vantle {

MixUse& MixUse::shared()
{
    static MixUse use;
    return use;
}

void MixUse::hold()
{
    if (++holds_ == 1) emit inUseChanged(true);
}

void MixUse::release()
{
    // At -1 the next hold would reach 0 and go unannounced.
    if (holds_ == 0) return;
    if (--holds_ == 0) emit inUseChanged(false);
}

} // namespace vantle
