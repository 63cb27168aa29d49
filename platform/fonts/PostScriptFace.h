// The installed face a PostScript name ("DejaVuSans-Oblique") names, as fontconfig lists it:
// its family and the style by which the font system picks that face out of the family.
#pragma once

#include <QFont>
#include <QString>

#include <optional>

namespace vantle {

struct PostScriptFace {
    QString family;
    int weight = QFont::Normal;             // on QFont's (OpenType) weight scale
    QFont::Style style = QFont::StyleNormal;
    int stretch = QFont::Unstretched;       // width in percent

    // The face whose PostScript name is `name` exactly; none when no installed face has it.
    // Thread-safe.
    static std::optional<PostScriptFace> find(const QString& name);
};

} // namespace vantle
