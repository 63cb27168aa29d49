// The card-live routine: what making a card current does to every output and outside
// program, in one fixed order. It renders nothing itself; the services it calls do.
//
// Steps 1 to 11 run without a break. The routine waits at most once, for the presented
// item or the stop of the previous host, and then finishes on the main thread. URL
// triggers, the mimoLive recall, a recording start and the music cue run in later turns
// of the main queue, after the routine has returned or while it waits.
#include "app/shell/Presentation.h"

#include "app/audio/AudioState.h"
#include "app/audio/MusicActor.h"
#include "app/control/KeystrokeSender.h"
#include "app/control/MimoLiveClient.h"
#include "app/control/OBSClient.h"
#include "app/control/TriggerFiring.h"
#include "app/link/DraftoraClient.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/AppState.h"
#include "app/shell/EcammClient.h"
#include "app/shell/PresentingHost.h"
#include "app/shell/Recorder.h"
#include "app/shell/SceneRendererService.h"
#include "app/shell/Settings.h"
#include "app/shell/VideoSourcesState.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"

#include <QImage>

namespace vantle {

namespace {

const QString ecammLiveBundleIdentifier = QStringLiteral("com.ecamm.EcammLive");
constexpr int layoutUpdateDelayMs = 10;

QString uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// The named file of the document's "Media" folder as an image; a null image (which hides
// the watermark) when there is no name, no such file or no image in it.
QImage mediaImage(const TarquelleDoc& document, const std::optional<QString>& name)
{
    if (!name || !document.container()) return {};
    const auto file = document.container()->child(*name);
    if (!file || !file->isRegularFile()) return {};
    return QImage::fromData(file->pictureContents());
}

QUrl cardLink(const QUuid& id) { return QUrl(QStringLiteral("vantle://card/") + uuidText(id)); }

void applyEcammScene(const Card& card)
{
    auto& ecamm = EcammClient::shared();
    if (const auto& uuid = card.ecammSceneUUID.get()) {
        if (ecamm.scene(*uuid)) {
            ecamm.send<EcammResponse::Done>(EcammCommand::setScene(*uuid));
        } else if (const auto titled = ecamm.sceneWithTitle(card.ecammSceneTitle.get()); titled && titled->UUID) {
            ecamm.send<EcammResponse::Done>(EcammCommand::setScene(*titled->UUID));
        }
    } else if (const auto& keyCommand = card.keyCommand.get()) {
        KeystrokeSender::shared().send(*keyCommand, ecammLiveBundleIdentifier);
    }
}

// The camera entry "name/sub-source/...": the first part names the camera, the second
// its sub-source; further parts mean nothing here.
void applyCamera(const Script& script, const Card& card)
{
    const auto entry = script.cameraSourceName(card);
    if (!entry || entry->isEmpty()) return;
    const QStringList parts = entry->split(u'/', Qt::KeepEmptyParts);
    std::optional<QString> subsource;
    if (parts.size() >= 2) subsource = parts[1];
    VideoSourcesState::shared().setSharedCamera(parts.size() >= 2 ? parts[0] : *entry, subsource);
}

// Fires one trigger. A URL trigger and a recording start only queue their work; the
// program's own URLs (a jump's destination) are carried out in a later turn as well.
void fireTrigger(Presentation& presentation, const Trigger& trigger)
{
    switch (trigger.base()) {
    case Trigger::Base::osc: TriggerFiring::shared().send(*trigger.osc()); return;
    case Trigger::Base::url: {
        // It would rather not bring the handling program to the front, which the desktop
        // cannot promise (see TriggerFiring::openURL).
        const QUrl url = trigger.url()->url.get();
        MainQueue::async([url] { TriggerFiring::openURL(url); });
        return;
    }
    case Trigger::Base::keystroke: {
        const auto keystroke = trigger.keystroke();
        KeystrokeSender::shared().send(keystroke->keystroke.get(), keystroke->appBundleIdentifier.get());
        return;
    }
    case Trigger::Base::vantle: break;
    }

    const auto own = trigger.vantle();
    switch (own->type.get()) {
    case VantleTrigger::TriggerType::jumpToCard: {
        const auto& destination = own->destinationURL.get();
        if (!destination || !presentation.currentCard()) return;
        // Remember where to come back to: the card after the current one.
        const auto& live = presentation.latestDoc.get();
        const auto& document = live ? live : presentation.latestRegisteredDoc;
        const auto& script = *document->script();
        if (const auto index = script.currentCardIndex(); index && size_t(*index + 1) < script.cards().size()) {
            const QUrl link = cardLink(script.cards()[size_t(*index + 1)]->id());
            if (link.isValid()) {
                auto history = presentation.jumpHistory.get();
                history.push_back(link);
                presentation.jumpHistory = std::move(history);
            }
        }
        TriggerFiring::openURL(*destination);
        return;
    }
    case VantleTrigger::TriggerType::startRecording:
        MainQueue::async([] { AppState::shared().makeRecorder(); });
        return;
    case VantleTrigger::TriggerType::finishRecording:
        if (const auto recorder = AppState::shared().recorder.get()) recorder->stopRecording();
        return;
    case VantleTrigger::TriggerType::cancelRecording:
        // Releasing the recorder ends it without a stop, so no movie is kept.
        AppState::shared().recorder = nullptr;
        return;
    }
}

} // namespace

void Presentation::applyBrandingImage(const DocumentPtr& document)
{
    if (!document) return;
    SceneRendererService::shared().setWatermarkImage(
        mediaImage(*document, document->configuration()->brandingImage.get()));
}

void Presentation::scheduleLayoutUpdate(const CardPtr& card)
{
    MainQueue::asyncAfter(layoutUpdateDelayMs, [card] { Presentation::shared().updateLayout(card); });
}

void Presentation::cardChanged(const CardPtr& card, const DocumentPtr& document, Completion done)
{
    MainQueue::precondition("Presentation::cardChanged");
    if (!card || !document) {
        if (done) done();
        return;
    }
    const auto& config = document->configuration();
    const auto& script = document->script();

    // 1. Live document: watch its branding image for as long as it stays live. The
    // subscription uses the name it is handed, since the configuration still holds the
    // previous one when it announces a change.
    if (latestDoc.get() != document) {
        latestDoc = document;
        auto subscription = std::make_unique<QObject>();
        std::weak_ptr<TarquelleDoc> weakDocument = document;
        config->brandingImage.sink(subscription.get(), [weakDocument](const std::optional<QString>& name) {
            if (const auto live = weakDocument.lock())
                SceneRendererService::shared().setWatermarkImage(mediaImage(*live, name));
        });
        currentDocumentConfigSink = std::move(subscription);
        applyBrandingImage(document);
    }

    // 2. Watermark, only when the branding name differs from the one last applied.
    if (config->brandingImage.get() != lastKnownWatermarkName) {
        SceneRendererService::shared().setWatermarkImage(mediaImage(*document, config->brandingImage.get()));
        lastKnownWatermarkName = config->brandingImage.get();
    }

    // 3. Picture in picture.
    enablePictureInPictureForLiveShares = card->pictureInPicture.get();

    // 4. to 6. Scenes of the production software: every link the card has is tried.
    applyEcammScene(*card);
    if (const auto& scene = card->obsSceneName.get()) OBSClient::shared().setCurrentProgramScene(*scene);
    if (const auto& documentId = script->productionSoftwareDocumentId.get()) {
        if (const auto& layerSetId = card->mimoLiveLayerSetId.get()) {
            MimoLiveClient::RequestType request = MimoLiveClient::RecallLayerSet{*documentId, *layerSetId};
            MainQueue::async([request] { MimoLiveClient::shared().request(request, {}); });
        }
    }

    // 7. Triggers, in the card's order; URL triggers open in a later main-queue turn.
    if (const auto& triggers = card->triggers.get()) {
        for (const Trigger& trigger : *triggers) fireTrigger(*this, trigger);
    }

    // 8. Music.
    if (const auto control = card->musicControl.get()) {
        MainQueue::async([control, document] { AudioState::shared().musicActor().apply(control, document, {}); });
    }

    // 9. Demo mode, written only when it changes.
    auto& settings = Settings::shared();
    if (card->demoMode.get() != settings.demoMode.get()) settings.demoMode = card->demoMode.get();

    // 10. Camera.
    applyCamera(*script, *card);

    // 11. Microphone.
    if (autoMutedMicrophone.get()) autoMutedMicrophone = false;

    // 12. Presented item; the rest of the routine follows once it is settled.
    auto finishRun = [this, card, done] {
        // 13. Layout, then watch the card's picture-in-picture flag while it is live.
        updateLayout(card);
        auto subscription = std::make_unique<QObject>();
        std::weak_ptr<Card> weakCard = card;
        card->pictureInPicture.sink(subscription.get(), [this, weakCard](bool) {
            if (const auto live = weakCard.lock()) scheduleLayoutUpdate(live);
        });
        pictureInPictureSink = std::move(subscription);
        scheduleLayoutUpdate(card);
        syncPresentedItem();

        // 14. Shared-content transform.
        auto& appState = AppState::shared();
        if (const auto& transform = card->transform.get()) appState.setSharedContentTransform(*transform);
        else appState.resetSharedContentTransform();

        // 15. Drawing app.
        DraftoraClient::shared().sendControlMessage(DraftoraControlMessage::selectCanvas, {uuidText(card->id())});
        if (done) done();
    };

    if (card->hasVideoContent()) {
        logLine(QStringLiteral("Presentation: presenting item on ") + uuidText(card->id()));
        presentSharedItem(card, document, finishRun);
        return;
    }
    auto clearHost = [this, finishRun] {
        setCurrentPresentingHost(nullptr);
        syncPresentedItem();
        finishRun();
    };
    if (PresentingHost* host = currentPresentingHost()) host->stop(clearHost);
    else clearHost();
}

} // namespace vantle
