// A slide of a title and three bullets whose text differs with `n`, as a presenter's
// slides change from card to card.
#pragma once

#include "app/model/Slide.h"

#include <memory>

namespace vantle::bench {

inline std::shared_ptr<Slide> chapterSlide(int n)
{
    auto slide = std::make_shared<Slide>(std::nullopt, std::nullopt, SlideLayout::left);
    using E = SlideFragmentElement;
    const QList<E> elements{E::title(QStringLiteral("Chapter %1").arg(n), 1),
                            E::bullet(QStringLiteral("What changed in round %1").arg(n)),
                            E::bullet(QStringLiteral("Where we go from here, part %1").arg(n)),
                            E::bullet(QStringLiteral("Questions from the audience"))};
    QList<SlideFragment> fragments;
    for (const E& element : elements) fragments.append(SlideFragment(element, int(fragments.size())));
    slide->setFragments(fragments);
    return slide;
}

} // namespace vantle::bench
