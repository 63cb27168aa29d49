/*
 * Copies one slide, the configuration that styles it and its pictures into a self-contained value.
 * The configuration comes from the document when it has one and from the shared default otherwise,
 * while pictures are looked up in the document's container. The result is handed out as const, so
 * whoever receives it reads the same values for as long as they hold it.
 */
#include "app/render/SlideSnapshot.h"

#include "app/model/Slide.h"
#include "app/model/SlideDesign.h"
#include "app/model/TarquelleDoc.h"
#include "app/render/SlideFont.h"
#include "app/shell/FileWrapperImage.h"
#include "platform/core/Log.h"

namespace vantle {

std::shared_ptr<const SlideSnapshot> SlideSnapshot::make(const Slide& slide, const TarquelleDoc* document)
{
    auto snapshot = std::make_shared<SlideSnapshot>();
    snapshot->slideId = slide.id();
    snapshot->layout = slide.layout.get();
    snapshot->darkText = slide.darkText.get();
    snapshot->fragments = slide.fragments();
    snapshot->footnotes = slide.footnotes().value_or(QStringList());

    // Holds the shared configuration for as long as config refers to it. It is null exactly when
    // the document has its own configuration, which is what makes dereferencing document on the
    // next line valid.
    const std::shared_ptr<TarquelleDocConfiguration> fallback =
        document && document->configuration() ? nullptr : TarquelleDocConfiguration::shared();
    const TarquelleDocConfiguration& config = fallback ? *fallback : *document->configuration();
    snapshot->font = SlideFont::face(config.fontName.get());
    // The menu's size steps store any size they reach; slides draw within bounds.
    snapshot->fontSize = SlideFont::clampedSize(config.fontSize.get());
    if (const auto& design = config.slideDesign.get()) {
        snapshot->backgroundStyle = design->backgroundStyle.get();
        if (document) {
            snapshot->backgroundColor = design->backgroundColor.get();
            snapshot->padding = design->padding.get();
        }
    }

    const std::shared_ptr<FileWrapper> media = document ? document->container() : nullptr;
    for (const SlideFragment& fragment : snapshot->fragments) {
        const auto* image = fragment.element.get<SlideFragmentElement::Image>();
        // Two fragments naming the same file share one entry. A missing picture leaves no entry,
        // so a second fragment naming it is looked up again.
        if (!image || snapshot->images.contains(image->filename)) continue;
        std::optional<QImage> picture = media ? FileWrapperImage::image(media, image->filename) : std::nullopt;
        if (picture && !picture->isNull())
            snapshot->images.emplace(image->filename, *picture);
        else
            logLine(QStringLiteral("Could not find image named ") + image->filename);
    }

    if (std::optional<QImage> background = slide.image(SlideImageType::background(), media.get());
        background && !background->isNull()) {
        // The mode is taken only along with a picture; otherwise it stays at fit.
        snapshot->backgroundImage = std::move(background);
        snapshot->backgroundMode = slide.backgroundMode.get();
    }
    return snapshot;
}

} // namespace vantle
