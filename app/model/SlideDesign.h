// The document-wide look of slides: a named background colour and where it is placed
// behind the slide's elements. A design is identified by its name, so the inspector's
// list of built-in designs shows a document's stored design as selected.
#pragma once

#include "app/model/SlideDesignBackgroundStyle.h"
#include "app/model/SlideDesignColor.h"
#include "platform/core/JsonFwd.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace vantle {

class SlideDesign : public ObservableObject {
    Q_OBJECT
public:
    using Color = SlideDesignColor;
    using BackgroundStyle = SlideDesignBackgroundStyle;

    static constexpr double defaultPadding = 40;

    SlideDesign(QString name, std::optional<Color> backgroundColor, BackgroundStyle backgroundStyle);

    // The process-wide default design "Rarodede": no colour, transparent.
    static std::shared_ptr<SlideDesign> defaultDesign();
    // The built-in designs, in the order the picker lists them: "Rarodede", "Individual"
    // and "Union" (the last two opaque black). Each is its own shared object. Shared
    // designs are edited only through a copy, so an edit in one document cannot reach
    // the others.
    static const QList<std::shared_ptr<SlideDesign>>& options();

    Published<QString> name;
    Published<std::optional<Color>> backgroundColor;
    Published<BackgroundStyle> backgroundStyle;
    // The margin the renderer adds around coloured areas; not stored, so every design
    // read from a document has the default.
    Published<double> padding;

    // An unshared design with the same fields.
    std::shared_ptr<SlideDesign> copy() const;

    bool operator==(const SlideDesign& other) const { return name.get() == other.name.get(); }

    Json toJson() const;
    // Throws CodingError for a missing or non-string "name" or a malformed colour; an
    // unknown background style reads as transparent.
    static std::shared_ptr<SlideDesign> fromJson(const Json& json);
};

size_t qHash(const SlideDesign& design, size_t seed = 0);

} // namespace vantle
