// One element of a slide in display order; `Slide::Fragment`. Fragments are derived from
// the card text and numbered afresh (new ids) on every derivation.
#pragma once

#include "app/model/SlideFragmentElement.h"
#include "platform/core/FreshId.h"

#include <QUuid>

namespace vantle {

struct SlideFragment {
    using Element = SlideFragmentElement;

    // A fragment with a fresh id: every derivation numbers its fragments afresh,
    // thousands of them when a document opens.
    SlideFragment(Element element, int index) : id(freshId()), element(std::move(element)), index(index) {}

    QUuid id;          // the fragment's identity
    Element element;
    int index;         // 0-based position in the slide's fragments
};

} // namespace vantle
