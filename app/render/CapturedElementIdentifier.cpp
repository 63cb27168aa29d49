/*
 * Gives element identifiers their order, hash, log name and the one background value. Equality,
 * order and hash all take in the same four fields, so ordered and hashed containers agree on which
 * elements are the same.
 */
#include "app/render/CapturedElementIdentifier.h"

#include <QHash>

#include <tuple>

namespace vantle {

const CapturedElementIdentifier& CapturedElementIdentifier::background()
{
    static const CapturedElementIdentifier identifier{QUuid::createUuid(), CapturedGroupKey::background, 0,
                                                      CapturedFragmentType::image};
    return identifier;
}

bool operator<(const CapturedElementIdentifier& a, const CapturedElementIdentifier& b)
{
    const auto key = [](const CapturedElementIdentifier& i) {
        return std::make_tuple(int(i.group), i.index, int(i.fragmentType));
    };
    if (key(a) != key(b)) return key(a) < key(b);
    // Without this last step, elements alike in group, index and type would collapse into one map
    // entry.
    return a.id < b.id;
}

QString CapturedElementIdentifier::debugName() const
{
    return QStringLiteral("%1 %2").arg(rawValue(group)).arg(index);
}

size_t qHash(const CapturedElementIdentifier& identifier, size_t seed)
{
    return qHashMulti(seed, identifier.id, rawValue(identifier.group), identifier.index,
                      rawValue(identifier.fragmentType));
}

} // namespace vantle
