// A quotation shown on a slide, with its optional attribution; `Slide::Quotation`.
#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace vantle {

struct SlideQuotation {
    QString text;
    std::optional<QString> attribution;

    friend bool operator==(const SlideQuotation&, const SlideQuotation&) = default;
};

inline size_t qHash(const SlideQuotation& quotation, size_t seed = 0)
{
    return qHashMulti(seed, quotation.text, quotation.attribution.has_value(), quotation.attribution.value_or(QString()));
}

} // namespace vantle
