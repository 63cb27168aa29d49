/*
 * Fills the shared table of view makers, so that code holding only the table can create these
 * widgets without including their classes. Each maker builds a new widget under the parent passed
 * in the call. The makers capture nothing: what their arguments lack, such as the camera sources
 * or the settings, is looked up when they run. Two of them return null when the installed source
 * is not of the type their widget needs, so a caller must be ready to get no widget.
 */
#include "app/editor/cards/CardEditorViews.h"

#include "app/editor/cards/BigVideoPreview.h"
#include "app/editor/cards/CardEditorViewMakers.h"
#include "app/editor/cards/CaptureNamePreview.h"
#include "app/editor/cards/ImageDropZoneContext.h"
#include "app/editor/cards/ImageDropZoneView.h"
#include "app/editor/cards/MediaItemEditor.h"
#include "app/editor/cards/PlaybackSlider.h"
#include "app/editor/cards/SharedCameraPanel.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Presentation.h"
#include "app/shell/Settings.h"
#include "app/sources/MovieFramePublisher.h"
#include "app/sources/ScreenCapture.h"
#include "app/sources/VideoSources.h"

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
        // The slider's media item comes from the vendor itself, so the vendor must not be null.
        return new PlaybackSlider(vendor->mediaItem(), vendor, parent);
    };
    makers.sharedCameraPanel = [](const std::shared_ptr<TarquelleDoc>& doc, const std::shared_ptr<Card>& card,
                                  QWidget* parent) -> QWidget* {
        // Looked up at each call, so sources installed after install() ran are still found. The
        // cast gives null both when nothing is installed and when the installed object is of
        // another type.
        auto* sources = dynamic_cast<VideoSources*>(VideoSourcesState::installed());
        if (!sources) return nullptr;
        return new SharedCameraPanel(doc, card, *sources, Presentation::shared(), Settings::shared(), parent);
    };
    makers.cardMediaPreview = [](const std::shared_ptr<Card>& card, const std::shared_ptr<Slide>& slide,
                                 const std::shared_ptr<MediaItem>& item, UndoManager* undoManager,
                                 QWidget* parent) -> QWidget* {
        return new BigVideoPreview(card, slide, item, nullptr, undoManager, parent);
    };
    makers.imageDropZone = [](const std::shared_ptr<TarquelleDoc>& doc, const std::shared_ptr<Card>& card,
                              const std::shared_ptr<Slide>& slide, const SlideImageType& type,
                              QWidget* parent) -> QWidget* {
        auto* context = new ImageDropZoneContext(card, slide, doc ? doc->configuration() : nullptr);
        auto* zone = new ImageDropZoneView(doc, context, type, nullptr, doc ? doc->undoManager() : nullptr, parent);
        // The view's constructor needs the context, so the context is made first; from here on the
        // zone owns it and deletes it with itself.
        context->setParent(zone);
        return zone;
    };
    makers.capturePreview = [](const QString& captureName, VideoSourcesState& cameras, QWidget* parent) -> QWidget* {
        auto* capture = dynamic_cast<ScreenCapture*>(ScreenCaptureState::installed());
        if (!capture) return nullptr;
        return new CaptureNamePreview(captureName, &cameras, *capture, parent);
    };
}

} // namespace vantle
