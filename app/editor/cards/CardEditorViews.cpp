#include "app/editor/cards/CardEditorViews.h"

#include "app/editor/cards/CardEditorViewMakers.h"
#include "app/editor/cards/MediaItemEditor.h"

namespace vantle {

void CardEditorViews::install()
{
    auto& makers = CardEditorViewMakers::installed();
    makers.mediaItemEditor = [](const std::shared_ptr<TarquelleDoc>& doc, const std::shared_ptr<Card>& card,
                                const std::shared_ptr<Slide>& slide, const std::shared_ptr<MediaItem>& item,
                                Binding<std::shared_ptr<MediaIngestion>> ingestion, QWidget* parent) -> QWidget* {
        return new MediaItemEditor(doc, card, slide, item, std::move(ingestion), parent);
    };
}

} // namespace vantle
