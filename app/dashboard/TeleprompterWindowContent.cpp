#include "app/dashboard/TeleprompterWindowContent.h"

#include "app/audio/AudioState.h"
#include "app/dashboard/DesktopHUDAudioViews.h"
#include "app/dashboard/DesktopHUDBackgroundModeSelector.h"
#include "app/dashboard/DesktopHUDConfirmButton.h"
#include "app/dashboard/DesktopHUDMeterSlot.h"
#include "app/dashboard/DesktopHUDNavigationSlot.h"
#include "app/dashboard/RecordingPromptOverlay.h"
#include "app/dashboard/VibrantView.h"
#include "app/dashboard/MirroredView.h"
#include "app/dashboard/TeleprompterTextOverlay.h"
#include "app/model/TarquelleDoc.h"
#include "app/output/ProgramFeedState.h"
#include "app/shell/AppState.h"
#include "app/shell/HUDService.h"
#include "app/shell/Presentation.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/views/DesktopHUD.h"
#include "app/shell/views/DesktopHUDBackground.h"
#include "app/shell/views/DocumentWindow.h"
#include "app/shell/views/DocumentWindowState.h"
#include "app/shell/views/TeleprompterWindowController.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"

namespace vantle {

namespace {

// A two-way binding to one double of the store, read afresh each time.
Binding<double> storedDouble(Defaults& store, const QString& key, double fallback)
{
    return Binding<double>([&store, key, fallback] { return store.doubleValue(key, fallback); },
                           [&store, key](double value) { store.setValue(key, value); });
}

// While no card is live the teleprompter opens on the card the focused document window
// has selected (the one its card editor shows), not on whatever it followed last.
void followSelectedCard(HUDService& hudService, Presentation& presentation)
{
    if (presentation.currentCard()) return;
    const std::shared_ptr<TarquelleDoc> document = presentation.focusedDoc.get().lock();
    auto* window = document ? qobject_cast<DocumentWindow*>(document->nsWindow.data()) : nullptr;
    DocumentWindowState* state = window ? window->documentWindowState() : nullptr;
    if (!state || state->selectedCards->empty()) return;
    hudService.follow(state->selectedCards->front(), document);
}

} // namespace

void TeleprompterWindowContent::install()
{
    TeleprompterWindowController::setContentMaker([] { return make(HUDService::shared(), Defaults::standard()); });
}

QWidget* TeleprompterWindowContent::make(HUDService& hudService, Defaults& store)
{
    followSelectedCard(hudService, Presentation::shared());
    auto* hud = new DesktopHUD(hudService, DesktopHUDBackground::installed());
    hud->setTextBox(new TeleprompterTextOverlay(
        hudService, storedDouble(store, QStringLiteral("hud-teleprompter-max-width"), 500.0),
        storedDouble(store, QStringLiteral("hud-teleprompter-text-offset-x"), 0.0),
        storedDouble(store, QStringLiteral("hud-teleprompter-text-offset-y"), 50.0), 18, store));
    // The control row: the browser-window confirmation, the virtual microphone's meter and
    // the live document's navigation bar, in front of the recording controls.
    ScreenCaptureState& screenCapture = ScreenCaptureState::shared();
    // Made inside the row, so those with nothing to show are hidden from the start.
    QWidget* row = hud->controlRow();
    hud->addControl(new DesktopHUDConfirmButton(screenCapture, row));
    hud->addControl(new DesktopHUDMeterSlot(AudioState::shared(), row));
    hud->addControl(new DesktopHUDNavigationSlot(Presentation::shared(), row));
    auto* rowBackground = new VibrantView(hudService);
    rowBackground->setCornerRadius(8);
    hud->setControlRowBackground(rowBackground);
    // "Get Ready..." while the current recorder prepares; handed the new recorder first.
    AppState& appState = AppState::shared();
    const auto showPrompt = [hud](const std::shared_ptr<Recorder>& recorder) {
        hud->setPrompt(recorder ? new RecordingPromptOverlay(recorder) : nullptr);
    };
    showPrompt(appState.recorder.get());
    appState.recorder.sink(hud, showPrompt);
    if (QWidget* warnings = DesktopHUDAudioViews::makeWarnings(AudioState::shared(), nullptr)) hud->setOverlay(warnings);
    hud->setCornerControl(new DesktopHUDBackgroundModeSelector(ProgramFeedState::shared(), screenCapture));
    return new MirroredView(hud, store);
}

} // namespace vantle
