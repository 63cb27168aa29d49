#include "app/model/SlideFragmentElement.h"

#include <QHash>

namespace vantle {

std::optional<QString> SlideFragmentElement::comparisonText() const
{
    switch (kind()) {
    case Kind::image: return std::get<Image>(value_).filename;
    case Kind::title: return std::get<Title>(value_).text;
    case Kind::bullet: return std::get<Bullet>(value_).text;
    case Kind::quotation: return std::get<Quotation>(value_).quotation.text;
    case Kind::footnote:
    case Kind::table: return std::nullopt;
    }
    return std::nullopt;
}

size_t qHash(const SlideFragmentElement& element, size_t seed)
{
    const std::optional<QString> text = element.comparisonText();
    return text ? qHashMulti(seed, true, *text) : qHashMulti(seed, false);
}

} // namespace vantle
