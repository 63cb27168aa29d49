#include "app/editor/EditorInstaller.h"

#include "app/dashboard/LandingTileButton.h"
#include "app/editor/cards/CardEditorViews.h"
#include "app/editor/cards/CardTextEditorInstaller.h"
#include "app/editor/cards/TemplateIcon.h"
#include "app/editor/inspector/InspectorViewMakers.h"
#include "app/editor/inspector/LayoutPicker.h"
#include "app/editor/inspector/MediaIngestion.h"
#include "app/editor/inspector/TriggersListEditor.h"
#include "app/editor/inspector/VideoDropZone.h"
#include "app/editor/inspector/panel/InspectorPanelInstaller.h"
#include "app/editor/window/EditorWindowInstaller.h"
#include "app/editor/window/IngestConfirmationView.h"
#include "app/editor/window/OpenPanel.h"
#include "platform/media/MovieTranscoder.h"

#include <optional>

namespace vantle {

void EditorInstaller::install()
{
    CardEditorViews::install();
    // Document windows open on the deck editor; the Card and Slides menus act on it.
    EditorWindowInstaller::install();
    // Their inspector column and its toolbar buttons.
    InspectorPanelInstaller::install();
    // Card rows type their text in the rich card text editor.
    CardTextEditorInstaller::install();
    LandingTileButton::setTileMaker([](const QString& title, const QString& iconName, int size, QWidget* parent) {
        return new TemplateIcon(title, iconName, size, std::nullopt, parent);
    });
    // A movie import that asks before embedding always has its question shown.
    IngestConfirmationView::serveUnattachedImports();
    MediaIngestion::setMovieConverter(&MovieTranscoder::transcode);
    // The inspector and the screen-sharing panel list the card's triggers for editing.
    TriggersListEditor::install();
    InspectorViewMakers::installed().videoDropZone = [](const std::shared_ptr<Card>& card,
                                                        Binding<std::shared_ptr<MediaIngestion>> ingestion,
                                                        QWidget* parent) -> QWidget* {
        return new VideoDropZone(card, std::move(ingestion), &OpenPanel::chooseFile, parent);
    };
    // The preview boxes of the editor show the card's slide layout button.
    InspectorViewMakers::installed().layoutPicker = [](const std::shared_ptr<TarquelleDoc>& doc,
                                                       const std::shared_ptr<Card>& card,
                                                       const std::shared_ptr<Slide>& slide,
                                                       QWidget* parent) -> QWidget* {
        return new LayoutPicker(doc, card, slide, parent);
    };
}

void EditorInstaller::uninstall()
{
    InspectorViewMakers::installed().layoutPicker = nullptr;
    IngestConfirmationView::stopServing();
    CardTextEditorInstaller::uninstall();
    MediaIngestion::setMovieConverter(nullptr);
    InspectorViewMakers::installed().videoDropZone = nullptr;
    InspectorPanelInstaller::uninstall();
    TriggersListEditor::uninstall();
    EditorWindowInstaller::uninstall();
    LandingTileButton::setTileMaker({});
}

} // namespace vantle
