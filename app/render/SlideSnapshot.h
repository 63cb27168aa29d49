// Everything needed to lay out and draw one slide, copied on the main thread when the
// slide is presented or changes. The render queue lays the slide out from this alone, so
// it never reads the slide, its document or its design while the editor changes them.
#pragma once

#include "app/model/SlideContentMode.h"
#include "app/model/SlideDesignBackgroundStyle.h"
#include "app/model/SlideDesignColor.h"
#include "app/model/SlideFragment.h"
#include "app/model/SlideLayout.h"
#include "app/render/SlideFont.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>

namespace vantle {

class Slide;
class TarquelleDoc;

struct SlideSnapshot {
    QUuid slideId;
    SlideLayout layout = SlideLayout::left;
    bool darkText = false;
    QList<SlideFragment> fragments;
    QStringList footnotes;

    SlideFont::Face font;      // resolved from the configuration's font name
    double fontSize = 96;      // within the sizes slide text is drawn at
    // The configuration's design style (the document's, or the default one).
    SlideDesignBackgroundStyle backgroundStyle = SlideDesignBackgroundStyle::transparent;
    // Only a document supplies a colour and a padding; without one there is no colour
    // and the padding is the default.
    std::optional<SlideDesignColor> backgroundColor;
    double padding = 40;

    // The pictures of the image fragments that were found, by file name.
    std::map<QString, QImage> images;
    std::optional<QImage> backgroundImage;
    SlideContentMode backgroundMode = SlideContentMode::fit;

    // Main thread. Logs "Could not find image named <name>" for each image fragment
    // whose picture is missing; such fragments are laid out as empty.
    static std::shared_ptr<const SlideSnapshot> make(const Slide& slide, const TarquelleDoc* document);
};

} // namespace vantle
