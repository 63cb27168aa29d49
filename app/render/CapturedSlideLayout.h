// Collects where each element of a slide ended up while the slide is laid out, so the
// slide scene can cut every element out of the drawn picture and fade it on its own.
// The layout reports each element's frame in its own units; the collector scales the
// frame into the units its owner wants (pixels of the captured picture).
#pragma once

#include "app/render/CapturedElementIdentifier.h"

#include <QRectF>

#include <set>

namespace vantle {

class CapturedSlideLayout {
public:
    // `scale`: captured units per layout unit.
    explicit CapturedSlideLayout(double scale = 1.0) : scale_(scale) {}

    double scale() const { return scale_; }
    // The elements currently in the layout and their scaled frames.
    const CapturedFrames& frames() const { return frames_; }

    // Records (or moves) one element; origin and size are both scaled.
    void record(const CapturedElementIdentifier& name, const QRectF& layoutFrame);
    // Forgets an element that left the layout.
    void remove(const CapturedElementIdentifier& name);

    // A layout pass reports every element it places; an element not reported between
    // these two calls has disappeared and loses its entry.
    void beginPass();
    void endPass();

private:
    double scale_;
    CapturedFrames frames_;
    std::set<CapturedElementIdentifier> seen_;
    bool inPass_ = false;
};

} // namespace vantle
