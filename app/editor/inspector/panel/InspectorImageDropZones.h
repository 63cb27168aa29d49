// How the inspector makes the drop zone of one image slot (an inline image, the
// background image, the document's branding image). Card editing installs the real drop
// zone; until then the inspector shows the slot's file name in a framed label, so every
// slot still has its place. `card` and `slide` are null for the branding image. Main thread.
#pragma once

#include "app/model/SlideImageType.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace vantle {

class Card;
class Slide;
class TarquelleDoc;

struct InspectorImageDropZones {
    using Maker = std::function<QWidget*(const std::shared_ptr<TarquelleDoc>& doc, const std::shared_ptr<Card>& card,
                                         const std::shared_ptr<Slide>& slide, const SlideImageType& type,
                                         QWidget* parent)>;
    static Maker& installed()
    {
        static Maker maker;
        return maker;
    }
    // The installed maker's zone, else the label that stands in for it.
    static QWidget* make(const std::shared_ptr<TarquelleDoc>& doc, const std::shared_ptr<Card>& card,
                         const std::shared_ptr<Slide>& slide, const SlideImageType& type, QWidget* parent);
};

} // namespace vantle
