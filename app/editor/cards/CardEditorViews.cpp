#include "app/editor/cards/CardEditorViews.h"

#include "app/editor/cards/CardEditorViewMakers.h"
#include "app/editor/cards/MediaItemEditor.h"
#include "app/editor/cards/PlaybackSlider.h"
#include "app/sources/MovieFramePublisher.h"

namespace vantle {

void CardEditorViews::install()
{
    auto& makers = CardEditorViewMakers::installed();
    makers.mediaItemEditor = [](const std::shared_ptr<TarquelleDoc>& doc, const std::shared_ptr<Card>& card,
                                const std::shared_ptr<Slide>& slide, const std::shared_ptr<MediaItem>& item,
                                Binding<std::shared_ptr<MediaIngestion>> ingestion, QWidget* parent) -> QWidget* {
        return new MediaItemEditor(doc, card, slide, item, std::move(ingestion), parent);
    };
    makers.playbackSlider = [](const std::shared_ptr<MovieFramePublisher>& vendor, QWidget* parent) -> QWidget* {
        return new PlaybackSlider(vendor->mediaItem(), vendor, parent);
    };
}

} // namespace vantle
