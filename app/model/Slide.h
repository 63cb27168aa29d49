// The slide of a card: what the presentation shows while the card is live. The title,
// layout, images and media are set by editors and stored with the card; the bullets and
// fragments are derived from the card's marked text and never stored, so the card text
// stays their single source.
#pragma once

#include "app/model/MediaItem.h"
#include "app/model/SlideContentMode.h"
#include "app/model/SlideFragment.h"
#include "app/model/SlideImageType.h"
#include "app/model/SlideLayout.h"
#include "app/model/SlideQuotation.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/JsonFwd.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

namespace vantle {

class Slide : public ObservableObject {
    Q_OBJECT
public:
    using Layout = SlideLayout;
    using ContentMode = SlideContentMode;
    using Quotation = SlideQuotation;
    using Fragment = SlideFragment;

    // The layout new slides get when made without one: the last layout the user
    // applied, `left` until then. Main thread only, like the rest of the model.
    static Layout defaultLayout();
    // Called by the layout pickers whenever the user applies a layout.
    static void setDefaultLayout(Layout layout);

    // A slide for a card that needs one. A title also becomes the slide's one fragment
    // (a level-1 title); no layout means `defaultLayout()`.
    explicit Slide(std::optional<QString> title = std::nullopt, std::optional<QString> imageFilename = std::nullopt,
                   std::optional<Layout> layout = std::nullopt);
    // A complete slide (samples, temporary slides, imported text). Only the title
    // becomes a fragment; bullets and quotation are stored as given.
    Slide(QString title, std::optional<QStringList> bullets, std::optional<QUrl> absoluteMediaURL,
          std::optional<Quotation> quotation, Layout layout, std::optional<QString> backgroundImageFilename);

    // Fresh for every instance, also for a slide read from JSON.
    QUuid id() const;

    Published<std::optional<QString>> title;                    // stored under "text"
    Published<bool> animatesBullets;
    Published<bool> darkText;
    Published<std::optional<QString>> imageFilename;            // in "Media"
    Published<std::optional<QString>> backgroundImageFilename;  // in "Media"
    Published<ContentMode> backgroundMode;
    Published<std::shared_ptr<MediaItem>> mediaItem;
    Published<std::optional<QUrl>> absoluteMediaURL;            // media outside "Media"
    Published<std::optional<QUrl>> previewURL;                  // never stored
    Published<Layout> layout;

    // Derived content. These are plain fields: whoever replaces one announces the coming
    // change with `announceChange()` first, in the order its derivation requires; the
    // setters store and then emit `changed()` so views refresh.
    const QList<Fragment>& fragments() const { return fragments_; }
    const std::optional<QStringList>& bullets() const { return bullets_; }
    const std::optional<Quotation>& quotation() const { return quotation_; }
    const std::optional<QStringList>& footnotes() const { return footnotes_; }
    const std::optional<QList<QStringList>>& table() const { return table_; }
    void setFragments(QList<Fragment> fragments);
    void setBullets(std::optional<QStringList> bullets);   // none, not an empty list, when no bullet line
    void setQuotation(std::optional<Quotation> quotation);
    void setFootnotes(std::optional<QStringList> footnotes);
    void setTable(std::optional<QList<QStringList>> table);
    // Emits `willChange()` for a change of the derived content.
    void announceChange();

    // Whether the slide has anything to show besides a media item.
    bool hasContent() const;

    // The file name an image slot refers to (none for the branding slot).
    std::optional<QString> imageFilenameFor(const SlideImageType& type) const;
    // The bytes of a slot's image file in the document's "Media" folder; none when the
    // slot, the folder or the file is missing. Never fails.
    std::optional<QByteArray> fileWrapper(const SlideImageType& type, const FileWrapper* media) const;
    // The slot's image, from "Media", or for the background of a full-screen slide from
    // its media URL (a local file; failing that, the file of that name in "Media", since
    // stored URLs may name another machine's paths). None when nothing readable is found.
    std::optional<QImage> image(const SlideImageType& type, const FileWrapper* media) const;

    Json toJson() const;
    // Throws CodingError for a missing "text", "mediaURL" or "layout", an unknown layout
    // or background mode, a wrong value type, or a media item that does not decode.
    static std::shared_ptr<Slide> fromJson(const Json& json);

private:
    void setTitleFragment();

    // Made on first use: most slides of an opened document are never asked for theirs.
    mutable QUuid id_;
    QList<Fragment> fragments_;
    std::optional<QStringList> bullets_;
    std::optional<Quotation> quotation_;
    std::optional<QStringList> footnotes_;
    std::optional<QList<QStringList>> table_;
};

} // namespace vantle
