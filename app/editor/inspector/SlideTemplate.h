// The built-in slide templates: a layout, placeholder slide lines and optionally a sample
// background picture, a sample movie or something to share, which the layout picker and
// the deck card list apply to a card. Templates only touch the card's marked slide lines
// and a few card and slide fields; the teleprompter lines stay as they are. Applying one
// copies the sample files it names from the installed "sample_content" folder into the
// document's "Media" folder. Main thread.
#pragma once

#include "app/model/MediaItem.h"
#include "app/model/SlideDesign.h"
#include "app/model/SlideFragment.h"
#include "app/model/SlideLayout.h"
#include "app/sources/ScreenCapture.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace vantle {

class Card;
class Slide;
class TarquelleDoc;

struct SlideTemplate {
    using ShareType = ScreenCapture::ShareType;

    QString id;     // stored in a card's templateId when applied
    QString name;   // shown under the preview
    int avatar = 1; // the speaker picture "avatar<n>" of the preview
    std::shared_ptr<SlideDesign> design;
    SlideLayout layout = SlideLayout::lowerThird;
    QList<SlideFragment::Element> placeholders;
    std::optional<QString> backgroundImageFilename;
    std::shared_ptr<MediaItem> mediaItem;
    std::optional<ShareType> shareType;

    friend bool operator==(const SlideTemplate& a, const SlideTemplate& b) { return a.id == b.id; }

    // The seventeen built-in templates with `design` in every row; new movie items on
    // every call.
    static QList<SlideTemplate> builtIn(const std::shared_ptr<SlideDesign>& design);

    // "display", "app", "window", "secondCamera", "website"; matching is exact.
    static QString rawValue(ShareType type);
    static std::optional<ShareType> shareTypeFromRawValue(const QString& raw);

    // The text an element contributes as a card line: the image's file name, the title's,
    // bullet's or quotation's text; none for footnotes and tables.
    static std::optional<QString> lineText(const SlideFragment::Element& element);

    // The product web site the "Share Website" template links to.
    static QUrl productWebsite();

    // One fragment per placeholder, in order, numbered from 0.
    QList<SlideFragment> placeholderFragments() const;
    // The slide the preview tile draws.
    std::shared_ptr<Slide> makeSlide() const;

    // Applies the template to `card` of `document`. Registers no undo; the caller does.
    void apply(TarquelleDoc& document, const std::shared_ptr<Card>& card) const;

    // The process-wide document whose "Media" folder holds the sample content; made on
    // first use. Without an installed sample folder its folder is empty and
    // sampleContentError() says why.
    static TarquelleDoc& sampleDocument();
    static const std::optional<QString>& sampleContentError();
};

} // namespace vantle
