/*
 * Keeps scaled element frames in step with the layout: a pass notes every element recorded during
 * it, and its end sweeps out the others.
 */
#include "app/render/CapturedSlideLayout.h"

#include <QTransform>

namespace vantle {

void CapturedSlideLayout::record(const CapturedElementIdentifier& name, const QRectF& layoutFrame)
{
    frames_[name] = QTransform::fromScale(scale_, scale_).mapRect(layoutFrame);
    // Outside a pass, recording adds or moves an entry without marking it.
    if (inPass_) seen_.insert(name);
}

void CapturedSlideLayout::remove(const CapturedElementIdentifier& name) { frames_.erase(name); }

void CapturedSlideLayout::beginPass()
{
    seen_.clear();
    inPass_ = true;
}

void CapturedSlideLayout::endPass()
{
    inPass_ = false;
    std::erase_if(frames_, [this](const auto& entry) { return !seen_.contains(entry.first); });
    seen_.clear();
}

} // namespace vantle
