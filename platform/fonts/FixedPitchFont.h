// The face for monospaced text. The desktop's fixed font is not always fixed pitch: where
// fontconfig's "monospace" goes to a face that declares no spacing, Qt takes it for a
// proportional one. Then a fixed-pitch family the machine has stands in, at the size of the
// desktop's fixed font.
#pragma once

#include <QFont>

namespace vantle {

class FixedPitchFont {
public:
    // The desktop's fixed font when Qt reports it fixed pitch; otherwise that font in a
    // common monospaced family the machine has, else in any family the font database says
    // is fixed pitch (a scalable one first). Unchanged when the machine has no such family.
    static QFont system();
};

} // namespace vantle
