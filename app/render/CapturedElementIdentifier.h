// The key of one slide element: where the layout recorded it, which opacity the slide
// scene gives it and which build step addresses it all meet under this value.
#pragma once

#include "app/render/CapturedGroupKey.h"

#include <QRectF>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <functional>
#include <map>

namespace vantle {

struct CapturedElementIdentifier {
    QUuid id;
    CapturedGroupKey group = CapturedGroupKey::fragment;
    int index = 0;
    CapturedFragmentType fragmentType = CapturedFragmentType::text;

    // The slide background: one identifier for the whole run, made on first use, so the
    // background takes part in every scene-wide action. Thread-safe.
    static const CapturedElementIdentifier& background();

    friend bool operator==(const CapturedElementIdentifier&, const CapturedElementIdentifier&) = default;
    // Any strict order, so maps of elements iterate the same way on every run of one
    // layout (group, index, type, then id).
    friend bool operator<(const CapturedElementIdentifier& a, const CapturedElementIdentifier& b);

    // "Fragment 2" and the like, for logs and test output.
    QString debugName() const;
};

size_t qHash(const CapturedElementIdentifier& identifier, size_t seed = 0);

// Element frames in pixels of the captured picture, origin top left.
using CapturedFrames = std::map<CapturedElementIdentifier, QRectF>;

} // namespace vantle

template <>
struct std::hash<vantle::CapturedElementIdentifier> {
    size_t operator()(const vantle::CapturedElementIdentifier& identifier) const noexcept
    {
        return vantle::qHash(identifier);
    }
};
