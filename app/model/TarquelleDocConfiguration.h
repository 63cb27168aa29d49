// The per-document display settings stored beside the script as "Config.json": view
// toggles of the document window, the planned start time, the slide font, the branding
// image and the slide design.
#pragma once

#include "app/model/SlideDesign.h"
#include "platform/core/JsonFwd.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QLoggingCategory>
#include <QString>

#include <memory>
#include <optional>

namespace vantle {

class TarquelleDocConfiguration : public ObservableObject {
    Q_OBJECT
public:
    // All defaults. The slide design is an own copy of the default design, so editing
    // it cannot change other documents.
    TarquelleDocConfiguration();

    // The process-wide default, made on first use. A document holds a `copy()` of it
    // rather than the object itself: otherwise an edit made in one window would be
    // written into every other document that has no configuration of its own.
    static std::shared_ptr<TarquelleDocConfiguration> shared();

    // The log that previewing signposts go to: "<application id>.app", debug level,
    // off unless enabled (for instance QT_LOGGING_RULES="oskavel.vantle.app.debug=true").
    static const QLoggingCategory& signposter();

    // Every assignment, also of an unchanged value, emits the signpost "Previewing ON"
    // or "Stop Previewing".
    Published<bool> previewing;
    Published<bool> showingWebcam;
    Published<bool> showingAudioControls;
    Published<bool> showCardPreviews;
    Published<std::optional<qint64>> startingHour;
    Published<std::optional<qint64>> startingMinute;
    Published<QString> fontName;     // a PostScript font name
    Published<double> fontSize;
    Published<std::optional<QString>> brandingImage;   // a file in the document's "Media" folder
    Published<std::shared_ptr<SlideDesign>> slideDesign;

    // An unshared configuration with the same values and its own copy of the design.
    std::shared_ptr<TarquelleDocConfiguration> copy() const;

    Json toJson() const;
    // Missing or null keys keep their defaults; a value of another type, or a
    // "slideConfig" that does not decode, throws CodingError.
    static std::shared_ptr<TarquelleDocConfiguration> fromJson(const Json& json);
};

} // namespace vantle
