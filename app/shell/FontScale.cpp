/*
 * Reads and writes the text scale through the defaults store, keeping no copy of its own. set()
 * emits nothing itself: changed() follows from the store's valueChanged, and carries the limited
 * value.
 */
#include "app/shell/FontScale.h"

#include "platform/core/Defaults.h"
#include "platform/core/Json.h"

#include <algorithm>
#include <cmath>

namespace vantle {

const QString FontScale::key = QStringLiteral("font-scale");

FontScale& FontScale::shared()
{
    // Never deleted, so it stays usable during static destruction.
    static auto* instance = new FontScale;
    return *instance;
}

FontScale::FontScale()
{
    connect(&Defaults::standard(), &Defaults::valueChanged, this, [this](const QString& changedKey) {
        if (changedKey == key) emit changed(current());
    });
}

double FontScale::current()
{
    const double stored = Defaults::standard().doubleValue(key, defaultValue);
    // Must come before the clamp, which would let NaN through. An infinite value gives the
    // default, whereas a stored 7.0 gives 3.0.
    if (!std::isfinite(stored)) return defaultValue;
    return std::clamp(stored, minimum, maximum);
}

void FontScale::set(double scale)
{
    if (!std::isfinite(scale)) scale = defaultValue;
    Defaults::standard().setValue(key, std::clamp(scale, minimum, maximum));
}

QString FontScale::label(double scale)
{
    // The scale is bounded, so the product always fits.
    const auto percent = static_cast<long long>(std::trunc(scale * 100.0));
    return QStringLiteral("Text Size %1%").arg(percent);
}

} // namespace vantle
