/*
 * Connects the online services to the program by filling hooks that other parts expose: the shared
 * client's configuration, the document opener, the recorder's summarizer and three makers of
 * widgets. The hooks hold functions or a pointer, so the work happens later, when a hook's owner
 * calls it. install() fills them and uninstall() empties them in the reverse order.
 */
#include "app/services/views/ServicesInstaller.h"

#include "app/dashboard/StudioLandingContent.h"
#include "app/editor/cards/CardEditorViewMakers.h"
#include "app/editor/window/DeckCardList.h"
#include "app/output/Recorder.h"
#include "app/services/StudioWebsiteClient.h"
#include "app/services/UntitledDocumentOpener.h"
#include "app/services/views/GPTDocStartTextField.h"
#include "app/services/views/GenerateTextPanel.h"
#include "app/services/views/GeneratedImageButton.h"
#include "app/shell/Settings.h"
#include "app/shell/views/DocumentController.h"

#include <QPointer>

namespace vantle {

namespace {

// New windows come from the document controller, whose factory takes the waiting document.
class ControllerOpener final : public UntitledDocumentOpener {
public:
    // No value means the window opened; a string is the message for the failure.
    std::optional<QString> openUntitledDocument() override
    {
        if (DocumentController::shared().newDocument()) return std::nullopt;
        return QStringLiteral("The new document window could not be opened.");
    }
};

ControllerOpener& opener()
{
    // The installed pointer refers to this object, so it is a static that outlives install().
    static ControllerOpener instance;
    return instance;
}

// Both are read for every request, so a changed address or token applies at once.
StudioWebsiteClient::Configuration settingsConfiguration()
{
    // The address is returned directly, but the token arrives through `done`, so a request has to
    // wait for that call.
    return {[] { return Settings::shared().studioWebsiteURL.get(); },
            [](std::function<void(QString)> done) { Settings::shared().studioAccountToken.get(std::move(done)); }};
}

} // namespace

void ServicesInstaller::install()
{
    StudioWebsiteClient::shared().setConfiguration(settingsConfiguration());
    UntitledDocumentOpener::install(&opener());
    output::Recorder::setScriptSummarizer([](const QString& fullText, std::function<void(std::optional<QString>)> done) {
        StudioWebsiteClient::shared().post<QString>(StudioWebsite::Endpoint::gptSummary(fullText),
                                                    [done = std::move(done)](ServiceResult<QString> summary) {
                                                        // Only the value is passed on; the recorder gets no
                                                        // error text from here.
                                                        done(summary.value);
                                                    });
    });
    StudioLandingContent::setScriptFormMaker([](QWidget* parent) -> QWidget* { return new GPTDocStartTextField(parent); });
    DeckCardList::setGenerationPanelMaker([](DeckCardList& list, QWidget* anchor, std::function<void()> dismissed) -> QWidget* {
        auto* panel = new GenerateTextPanel(list.windowState(), std::move(dismissed), &list);
        panel->adjustSize();
        // Without an anchor the list itself is used. The panel is moved up by its own height, so
        // one 200 pixels high starts 200 above the anchor's top edge and ends on it.
        const QWidget* at = anchor ? anchor : &list;
        panel->move(at->mapToGlobal(QPoint(0, -panel->sizeHint().height())));
        panel->show();
        return panel;
    });
    // No client is passed, so the control falls back to the shared one configured above.
    CardEditorViewMakers::installed().generatedImageButton =
        [](const std::shared_ptr<TarquelleDoc>& doc, const std::shared_ptr<Card>& card, UndoManager* undoManager,
           QWidget* parent) -> QWidget* { return new GeneratedImageButton(doc, card, undoManager, parent); };
}

void ServicesInstaller::uninstall()
{
    // Clearing a maker affects later calls; nothing here closes widgets it has already made.
    CardEditorViewMakers::installed().generatedImageButton = nullptr;
    DeckCardList::setGenerationPanelMaker({});
    StudioLandingContent::setScriptFormMaker({});
    output::Recorder::setScriptSummarizer({});
    UntitledDocumentOpener::install(nullptr);
    StudioWebsiteClient::shared().setConfiguration(StudioWebsiteClient::standardConfiguration());
}

} // namespace vantle
