/*
 * Runs the live show on the main thread: the current document and card, the shared content, the
 * arrangement of the scene and the clock. Navigation goes through advance, which steps the slide
 * or selects a card in the script. Sharing goes through a presenting host, and setting the current
 * host also hands its presentable to the renderer. Stopping a host or the music completes through
 * callbacks, so the steps that depend on it sit inside them. updateLayout derives the arrangement
 * from the host, the card and the picture-in-picture choice.
 */
#include "app/shell/Presentation.h"

#include "app/control/TriggerFiring.h"

#include "app/audio/AudioState.h"
#include "app/audio/MusicActor.h"
#include "app/link/DraftoraClient.h"
#include "app/link/VeskoServer.h"
#include "app/model/Card.h"
#include "app/model/MediaItem.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/AppState.h"
#include "app/shell/HUDService.h"
#include "app/shell/MoviePlaybackHost.h"
#include "app/shell/PresentingHost.h"
#include "app/shell/SceneRendererService.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/Settings.h"
#include "app/shell/SlideService.h"
#include "app/shell/SourceConfiguration.h"
#include "app/shell/VideoSourcesState.h"
#include "app/shell/VirtualCameraRenderer.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"

#include <QTimeZone>

#include <cmath>

namespace vantle {

namespace {

const QString defaultShareKey = QStringLiteral("default-share");
// The drawing app's canvas for the aside-3D arrangement; the card id follows.
const QString aside3DCanvas = QStringLiteral("aside-3d-vantle");

QString upperCaseId(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// No item gives no identifier, so two absent items compare as equal.
std::optional<QString> identifier(const std::shared_ptr<Presentable>& item)
{
    if (!item) return std::nullopt;
    return item->presentationIdentifier();
}

std::optional<QString> presentedIdentifier(PresentingHost* host)
{
    return host ? identifier(host->presentable()) : std::nullopt;
}

// The first card with the script's current card id, and its position.
struct CurrentCard {
    std::shared_ptr<Card> card;
    int index = -1;
};

// Returns no card and index -1 when nothing is selected or the selected id is not in the script,
// so the card must be tested before the index is used.
CurrentCard findCurrentCard(const Script& script)
{
    const auto& id = script.currentCardId.get();
    if (!id) return {};
    const auto& cards = script.cards();
    for (int i = 0; i < int(cards.size()); ++i)
        if (cards[i] && cards[i]->id() == *id) return {cards[i], i};
    return {};
}

bool hasSlide(const Card& card) { return card.slide.get() != nullptr; }

bool hasBackgroundImage(const Card* card)
{
    return card && card->slide.get() && card->slide.get()->backgroundImageFilename.get().has_value();
}

} // namespace

// --- Shared instance ------------------------------------------------------------------------

Presentation::Presentation() : clock_(systemClock()) {}

Presentation& Presentation::shared()
{
    MainQueue::precondition("Presentation");
    static auto* instance = new Presentation;
    return *instance;
}

// --- Documents ------------------------------------------------------------------------------

void Presentation::registerDocument(const DocumentPtr& document)
{
    MainQueue::precondition("Presentation");
    if (!document) return;
    // Set before the list is searched, so registering a known document again still makes it the
    // latest one, while its place in the list stays.
    latestRegisteredDoc = document;
    // Expired entries are dropped here, so the list does not grow with each document that was
    // closed.
    std::erase_if(registeredDocs_, [](const auto& entry) { return entry.expired(); });
    for (const auto& entry : registeredDocs_)
        if (entry.lock() == document) return;
    registeredDocs_.push_back(document);
}

Presentation::DocumentPtr Presentation::registeredDocument(const std::optional<QUrl>& fileURL) const
{
    // Newest first: a document closed and opened again from the same file is a new
    // object, and the one still held elsewhere (the fallback document) must not win.
    for (auto it = registeredDocs_.rbegin(); it != registeredDocs_.rend(); ++it) {
        // A closed document is skipped rather than matched: otherwise its empty entry
        // would stand for every unsaved document and hide the open ones.
        const auto document = it->lock();
        // An absent URL equals an absent URL, so asking without one finds the newest open document
        // that has none.
        if (document && document->lastKnownURL == fileURL) return document;
    }
    return nullptr;
}

Presentation::DocumentPtr Presentation::documentForNavigation() const
{
    return latestDoc.get() ? latestDoc.get() : latestRegisteredDoc;
}

// --- Live state -----------------------------------------------------------------------------

void Presentation::setCurrentPresentingHost(PresentingHost* host)
{
    currentPresentingHost_ = host;
    // The same host can come back with a different presentable, so the renderer is synced even
    // when the pointer did not change.
    syncPresentedItem();
}

void Presentation::sinkCurrentPresentingHost(QObject* context, std::function<void(PresentingHost* const&)> fn)
{
    currentPresentingHost_.sink(context, std::move(fn));
}

void Presentation::assignLayout(SceneLayout layout)
{
    layout_ = layout;
    // The observable is written only when the value differs, so its observers are not told of a
    // layout that stayed the same.
    if (changeTriggeringLayout.get() != layout) changeTriggeringLayout = layout;
}

std::optional<QString> Presentation::defaultShare() const
{
    const auto stored = Defaults::standard().value(defaultShareKey);
    // A stored value of another type counts as no choice.
    if (!stored || !stored->is_string()) return std::nullopt;
    return QString::fromStdString(stored->get<std::string>());
}

void Presentation::setDefaultShare(const std::optional<QString>& name)
{
    if (name) Defaults::standard().setValue(defaultShareKey, *name);
    else Defaults::standard().remove(defaultShareKey);
}

// --- Current card ---------------------------------------------------------------------------

Presentation::CardPtr Presentation::currentCard() const
{
    const auto& document = latestDoc.get();
    if (!document || !document->script()) return nullptr;
    return findCurrentCard(*document->script()).card;
}

bool Presentation::hasNextStep() const
{
    const auto card = currentCard();
    if (!card) return false;
    // A pending slide action is a next step even on the last card.
    if (hasSlide(*card) && SlideService::shared().hasPendingAction(+1)) return true;
    const auto& script = *latestDoc.get()->script();
    const int index = std::max(findCurrentCard(script).index, 0);
    // With 3 cards, index 1 gives 2 < 3 and has a next card; index 2 gives 3 < 3 and has none.
    return index + 1 < int(script.cards().size());
}

// --- Navigation -----------------------------------------------------------------------------

void Presentation::next(const DocumentPtr& document)
{
    MainQueue::precondition("Presentation");
    // While a card is current this is a plain step. Otherwise the show begins, and the clock and
    // its face start with it.
    if (currentCard()) {
        advance(document, +1);
        return;
    }
    DocumentPtr chosen = document ? document : documentForNavigation();
    // Made live before the step, because startTimer looks at latestDoc alone. A document passed in
    // beats the live one, which beats the last registered.
    if (chosen) latestDoc = chosen;
    advance(nullptr, +1);
    startTimer();
    SceneRendererService::shared().resetClockFace();
}

void Presentation::advance(const DocumentPtr& document, int step)
{
    MainQueue::precondition("Presentation");
    if (document) latestDoc = document;

    // A page just opened for sharing waits for its browser window: the next input of any
    // kind confirms it, and does nothing else.
    ScreenCaptureState& capture = ScreenCaptureState::shared();
    if (capture.confirmingBrowserWindow.get()) {
        capture.confirmFirstBrowserWindow();
        return;
    }

    const DocumentPtr live = documentForNavigation();
    if (!live || !live->script()) return;
    Script& script = *live->script();
    const auto& cards = script.cards();
    const CurrentCard current = findCurrentCard(script);

    if (!current.card) {
        // With no current card the first one is taken, whatever the size or direction of the step;
        // an empty script gets no selection.
        script.selectCard(cards.empty() ? std::nullopt : std::optional<QUuid>(cards.front()->id()));
        startTimer();
    } else if (hasSlide(*current.card) && SlideService::shared().hasPendingAction(step)) {
        SlideService::shared().performAction(step);
        // The slide has used up the step and the selection stays the same, so the script's change
        // signals are sent by hand to let its observers catch up.
        emit script.willChange();
        emit script.changed();
    } else if (step < 0) {
        // A step back from the first card is ignored: index 0 and step -1 give -1.
        if (current.index + step >= 0) script.selectCard(cards[current.index + step]->id());
    } else if (step > 0) {
        // Stepping past the end finishes the show on a later turn, so this call and its button
        // update are done first. With 3 cards, index 2 and step +1 give 3 >= 3.
        if (current.index + step >= int(cards.size())) MainQueue::async([this] { finish(); });
        else script.selectCard(cards[current.index + step]->id());
    }
    updateNextCardState();
}

void Presentation::updateNextCardState()
{
    const DocumentPtr live = documentForNavigation();
    if (!live || !live->script()) return;
    const Script& script = *live->script();
    const CurrentCard current = findCurrentCard(script);

    NextActionButtonState state = NextActionButtonState::start;
    if (current.card) {
        // A pending slide action is tested first, so the last card offers finish only once its
        // slide has nothing left to do.
        if (hasSlide(*current.card) && SlideService::shared().hasPendingAction(+1))
            state = NextActionButtonState::nextBullet;
        else if (current.index + 1 < int(script.cards().size()))
            state = NextActionButtonState::next;
        else
            state = NextActionButtonState::finish;
    }
    if (nextCardState.get() != state) nextCardState = state;
}

void Presentation::clear()
{
    MainQueue::precondition("Presentation");
    // While slides are showing, they alone are cleared: the host keeps running and the drawing is
    // left as it is.
    if (SlideService::shared().hasSlide()) {
        MainQueue::async([] { SlideService::shared().clearSlides(); });
        return;
    }
    MainQueue::async([this] {
        auto showCamera = [this] {
            setCurrentPresentingHost(nullptr);
            assignLayout(SceneLayout::mainCamera);
        };
        // A host may complete its stop later, so the camera comes back in its completion; without
        // a host it comes back at once.
        if (PresentingHost* host = currentPresentingHost()) host->stop(showCamera);
        else showCamera();
    });
    // Sent right away, ahead of the block queued above.
    DraftoraClient::shared().sendControlMessage(DraftoraControlMessage::clearDrawing, {});
}

void Presentation::finish(Completion done)
{
    MainQueue::precondition("Presentation");
    // clear only queues its main work, so the host stop below begins first. If the host is already
    // gone when the queued block runs, that block just returns to the main camera.
    clear();
    // mutable lets the completion be moved on to the music step, so this lambda can hand it over
    // only once.
    auto afterHostStopped = [this, done = std::move(done)]() mutable {
        setCurrentPresentingHost(nullptr);
        // The HUD forgets the next card first: the document's window, seeing no live card,
        // names the card it comes back to.
        HUDService& hud = HUDService::shared();
        hud.captionText = QString();
        hud.nextCard = nullptr;
        if (const auto& document = latestDoc.get(); document && document->script())
            document->script()->selectCard(std::nullopt);
        // A tick that is already queued will find no start time: it leaves the time text alone and
        // hides the clock plane if that is showing.
        if (timer_) timer_->stop();
        startTime_.reset();
        // The layout, the button and the jump back wait until the music has stopped.
        AudioState::shared().musicActor().stop(0.3, [this, done = std::move(done)] {
            updateLayout(nullptr);
            updateNextCardState();
            if (!jumpHistory.get().empty()) {
                // The newest link is taken off a copy, and the shorter list is stored before the
                // link opens, so whatever the link sets off sees a history without it.
                auto history = jumpHistory.get();
                const QUrl link = history.back();
                history.pop_back();
                jumpHistory = std::move(history);
                TriggerFiring::openURL(link);
            }
            if (done) done();
        });
    };
    if (PresentingHost* host = currentPresentingHost()) host->stop(std::move(afterHostStopped));
    else afterHostStopped();
}

// --- Clock ----------------------------------------------------------------------------------

Presentation::Clock Presentation::systemClock()
{
    return {[] { return QDateTime::currentDateTime(); },
            [](int milliseconds, std::function<void()> work) { MainQueue::asyncAfter(milliseconds, std::move(work)); }};
}

// Replaces the time source and the delayed call together. The repeating timer in startTimer is a
// QTimer and still ticks in real time.
void Presentation::setClock(Clock clock) { clock_ = std::move(clock); }

QDateTime Presentation::now() const { return clock_.now(); }

void Presentation::startTimer()
{
    MainQueue::precondition("Presentation");
    const auto& document = latestDoc.get();
    // Needs a live document with at least one card; the registered fallback is not consulted here.
    if (!document || !document->script()) return;
    const Script& script = *document->script();
    if (script.cards().empty()) return;

    const QDateTime current = now();
    const auto& configuration = document->configuration();
    const auto hour = configuration ? configuration->startingHour.get() : std::nullopt;
    if (!hour) {
        startTime_ = current;
    } else {
        // Today at the configured hour, in the user's time zone.
        const qint64 minute = configuration->startingMinute.get().value_or(0);
        const QTime time(int(*hour), int(minute), 0);
        // The start may lie ahead or behind. At 9:50 with a start of 10:00, countdown has 600
        // seconds left, shown as "10:00"; after the start, the time text shows the time passed.
        const QDateTime start(current.date(), time, current.timeZone());
        // An impossible time, such as hour 24, leaves the clock without a start, and neither a
        // running time nor a countdown is shown.
        if (time.isValid() && start.isValid()) startTime_ = start;
        else startTime_.reset();
    }

    const auto index = script.currentCardIndex();
    const auto& cards = script.cards();
    // The HUD gets the card after the current one, or none on the last card or without a
    // selection.
    HUDService::shared().nextCard = index && *index + 1 < int(cards.size()) ? cards[*index + 1] : nullptr;

    // Passing the start time itself makes the difference 0, so the text reads "0:00" until the
    // first tick. If the start time has been dropped by then, nothing is written.
    clock_.after(20, [this] {
        if (startTime_) updateClock(*startTime_);
    });

    // Replacing the object deletes the earlier timer, so starting twice does not leave two of them
    // ticking.
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(1000);
    connect(timer_.get(), &QTimer::timeout, this, [this] {
        // Taken when the timer fires, not when the queued work runs, so a busy main queue does not
        // shift the time shown.
        const QDateTime fireDate = now();
        MainQueue::async([this, fireDate] { timerFired(fireDate); });
    });
    timer_->start();
}

void Presentation::updateClock(const QDateTime& date)
{
    if (!startTime_) return;
    const qint64 seconds = startTime_->msecsTo(date) / 1000;   // truncates toward zero
    HUDService::shared().timeText = clockText(seconds);
}

QString Presentation::clockText(qint64 seconds)
{
    // Times before the start arrive as negative numbers and read "0:00" too.
    if (seconds < 1) return QStringLiteral("0:00");
    // Whole days are dropped: 90061 seconds leave 3661, shown as "1:01:01".
    const qint64 timeOfDay = seconds % 86400;
    const qint64 hours = timeOfDay / 3600;
    const qint64 minutes = timeOfDay / 60 % 60;
    const qint64 rest = timeOfDay % 60;
    const auto twoDigits = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    // The leading part is not padded: 65 seconds give "1:05".
    if (timeOfDay < 3600) return QStringLiteral("%1:%2").arg(minutes).arg(twoDigits(rest));
    return QStringLiteral("%1:%2:%3").arg(hours).arg(twoDigits(minutes), twoDigits(rest));
}

Presentation::Countdown Presentation::countdown() const
{
    if (!startTime_) return {};
    const double elapsed = double(startTime_->msecsTo(now())) / 1000.0;
    // Rounding down before the sign change rounds the time left up: 2.4 seconds before the start,
    // elapsed is -2.4, floor gives -3, and 3 seconds remain.
    const qint64 remaining = -qint64(std::floor(elapsed));
    if (remaining >= 1) return {remaining, clockText(remaining)};
    // For the first three seconds after the start the value is 0, -1 and then -2, so "GO!" stays
    // up that long; at 3 seconds it is -3 and the countdown has no text.
    if (remaining > -3) return {0, QStringLiteral("GO!")};
    return {};
}

void Presentation::timerFired(const QDateTime& fireDate)
{
    MainQueue::precondition("Presentation");
    updateClock(fireDate);
    const Countdown remaining = countdown();
    SceneRendererService& renderer = SceneRendererService::shared();
    // The clock face covers the last hour before the start: 3599 seconds are drawn, 3600 are not.
    // "GO!" comes with 0 seconds and passes as well. The text is tested first because an ended
    // countdown has none.
    if (remaining.text && remaining.seconds < 3600) renderer.updateClockFace(remaining.seconds, *remaining.text);
    else if (!renderer.isClockPlaneHidden()) renderer.hideClockPlane();
}

// --- Layout, aside 3D and picture in picture --------------------------------------------

bool Presentation::sharedContentPresent() const
{
    PresentingHost* host = currentPresentingHost();
    // A host can be current with nothing to show yet, so its presentable is tested too.
    return host && host->presentable();
}

void Presentation::updateLayout(const CardPtr& card)
{
    MainQueue::precondition("Presentation");
    const SourceSelection mainCamera = VideoSourcesState::shared().mainCamera.get();

    std::optional<SlideLayout> slideLayout;
    // A slide with content decides the layout; shared content counts only when the card has no
    // such slide. With neither, the camera is told of no slide layout.
    if (card && card->slide.get() && card->slide.get()->hasContent()) slideLayout = card->slide.get()->layout.get();
    else if (sharedContentPresent()) slideLayout = SlideLayout::fullScreenEphemeral;

    // The camera receives the arrangement in force before this call, since layout_ is assigned
    // further down.
    if (mainCamera.kind() == SourceSelection::Kind::veskoCamera)
        if (const auto camera = VeskoServer::shared().camera(mainCamera.displayName()))
            camera->applyPresentationLayout(slideLayout, layout_);

    // No branch below yields aside 3D, so a layout update also ends that arrangement.
    SceneLayout arrangement = SceneLayout::mainCamera;
    if (currentPresentingHost())
        arrangement = SceneLayout::contentWithPictureInPicture;
    else if (SlideService::shared().hasSlide() && hasBackgroundImage(card.get()) &&
             showsPictureInPicture() != PictureInPictureType::none)
        arrangement = SceneLayout::contentWithPictureInPicture;
    assignLayout(arrangement);

    // Comes after assignLayout, so the renderer gets the arrangement just chosen.
    SceneRendererService::shared().updateMainCameraLayer(layout_, showsPictureInPicture());
}

void Presentation::toggleAside3D()
{
    MainQueue::precondition("Presentation");
    const auto card = currentCard();
    if (layout_ == SceneLayout::aside3D) {
        const bool fullScreenSlide =
            card && card->slide.get() && card->slide.get()->layout.get() == SlideLayout::fullScreenEphemeral;
        // Leaving aside 3D does not restore the earlier arrangement but works it out from what is
        // showing now.
        assignLayout(currentPresentingHost() || fullScreenSlide ? SceneLayout::contentWithPictureInPicture
                                                                 : SceneLayout::mainCamera);
        // The drawing app goes back to the card's own canvas; without a card it gets no message.
        if (card) DraftoraClient::shared().sendControlMessage(DraftoraControlMessage::selectCanvas, {upperCaseId(card->id())});
    } else {
        assignLayout(SceneLayout::aside3D);
        // The aside arrangement draws on a canvas of its own for each card, so the card's normal
        // drawing is not mixed with it.
        DraftoraClient::shared().sendControlMessage(DraftoraControlMessage::selectCanvas,
                                                    {card ? aside3DCanvas + upperCaseId(card->id()) : aside3DCanvas});
    }
    SceneRendererService::shared().updateMainCameraLayer(layout_, showsPictureInPicture());
}

PictureInPictureType Presentation::showsPictureInPicture() const
{
    const bool enabled = enablePictureInPictureForLiveShares.get();
    const auto card = currentCard();
    const auto overContent = [this] {
        return mainCameraChromaKeyEnabled() ? PictureInPictureType::chromaKeyOverlay : PictureInPictureType::circle;
    };

    // Here the card and the switch agree. Both on shows the camera over the content even when
    // nothing is shared; both off leaves only the case of see-through content.
    if (card && card->pictureInPicture.get() == enabled) {
        if (enabled) return overContent();
        if (sharedContentPresent()) {
            const auto opacity = currentPresentingHost()->presentable()->opacity();
            // Content at opacity 0.5 gets the camera behind it; at 1.0, or with no opacity given,
            // there is no picture in picture.
            if (opacity && *opacity < 1.0) return PictureInPictureType::behindSharedContent;
        }
        return PictureInPictureType::none;
    }
    // Reached without a card, or when the card differs from the switch. Then the switch must be on
    // and something must be shared.
    if (!enabled) return PictureInPictureType::none;
    return sharedContentPresent() ? overContent() : PictureInPictureType::none;
}

void Presentation::togglePictureInPicture()
{
    MainQueue::precondition("Presentation");
    // Sent before the test below, so observers hear of the request even when it is turned down and
    // the switch keeps its value.
    emit willChange();
    emit changed();
    const auto card = currentCard();
    if (!sharedContentPresent() && !hasBackgroundImage(card.get())) return;
    enablePictureInPictureForLiveShares = !enablePictureInPictureForLiveShares.get();
    // The switch feeds showsPictureInPicture, so the layout is worked out after it has flipped.
    updateLayout(card);
}

bool Presentation::mainCameraChromaKeyEnabled() const
{
    return Settings::shared().configuration(VideoSourcesState::shared().mainCamera.get())->chromaKeyEnabled.get();
}

QImage Presentation::mainCameraBackgroundImage() const
{
    const auto url = Settings::shared().configuration(VideoSourcesState::shared().mainCamera.get())->backgroundImageURL.get();
    // Only local files are loaded; with no URL, another kind of URL or an unreadable file the
    // result is a null image.
    if (!url || !url->isLocalFile()) return {};
    return QImage(url->toLocalFile());
}

// --- Presenting host and shared content -------------------------------------------------

void Presentation::syncPresentedItem()
{
    VirtualCameraRenderer& renderer = VirtualCameraRenderer::shared();
    PresentingHost* host = currentPresentingHost();
    const auto item = host ? host->presentable() : nullptr;
    // Compared by identifier and not by pointer, so a new object for the same source does not
    // replace the item the renderer already has.
    if (identifier(renderer.presentedItem()) == identifier(item)) return;
    renderer.setPresentedItem(item);
}

void Presentation::presentDisplay(const QString& name, std::function<void(PresentingHost*)> done)
{
    MainQueue::precondition("Presentation");
    ScreenCaptureState::shared().presentingHost(name, [this, name, done = std::move(done)](PresentingHost* host) {
        // A name without a capture host is tried as a camera. If that fails too, the host stays
        // null, and assigning it clears the current one.
        if (!host && VideoSourcesState::shared().setSharedCamera(name, std::nullopt)) host = &VideoSourcesState::shared();
        setCurrentPresentingHost(host);
        syncPresentedItem();
        if (host) assignLayout(SceneLayout::contentWithPictureInPicture);
        // Without a card, the arrangement follows the host alone.
        updateLayout(nullptr);
        if (done) done(host);
    });
}

void Presentation::startSharing(Completion done)
{
    // The stored default share comes before the shared desktop's name.
    const QString name = defaultShare().value_or(ScreenCaptureState::shared().sharedDesktopName.get());
    presentDisplay(name, [name, done = std::move(done)](PresentingHost* host) {
        // The name is captured so that a failure is reported for the share that was asked for.
        if (!host) ScreenCaptureState::shared().shareDidNotStart(name);
        if (done) done();
    });
}

void Presentation::stopSharing(Completion done)
{
    MainQueue::precondition("Presentation");
    PresentingHost* host = currentPresentingHost();
    if (!host) {
        // Nothing to stop still counts as done, so a waiting caller goes on.
        if (done) done();
        return;
    }
    host->stop([this, done = std::move(done)] {
        // Reset once the host has stopped, so content still on screen keeps its pan and zoom until
        // then.
        AppState::shared().setSharedContentTransform(AffineTransform::identity());
        setCurrentPresentingHost(nullptr);
        assignLayout(SceneLayout::mainCamera);
        if (done) done();
    });
}

void Presentation::startShareTask()
{
    MainQueue::async([this] {
        // The host is tested on the queued turn, so the choice between start and stop follows the
        // state at that time, not at the call.
        if (!currentPresentingHost()) startSharing();
        else stopSharing();
    });
}

void Presentation::presentSharedItem(const CardPtr& card, const DocumentPtr& document, Completion done)
{
    MainQueue::precondition("Presentation");
    if (!card) {
        if (done) done();
        return;
    }
    // Remembered before a branch below assigns the new host, which overwrites it.
    PresentingHost* previous = currentPresentingHost();
    // The previous host is stopped only when the shown source changed. Its presentable is
    // read now, after the new host was assigned: when the same host shows the new source,
    // stopping it would take down what was just started.
    auto stopPrevious = [this, previous, done = std::move(done)]() mutable {
        if (presentedIdentifier(previous) == presentedIdentifier(currentPresentingHost()) || !previous) {
            if (done) done();
            return;
        }
        previous->stop([done = std::move(done)] {
            if (done) done();
        });
    };
    auto assignAndStop = [this, stopPrevious](PresentingHost* host) mutable {
        // The new host goes in before the old one stops, because stopPrevious compares the old
        // source with the one now current.
        setCurrentPresentingHost(host);
        stopPrevious();
    };

    // The first source the card has wins: the shared source name, then the slide's media item,
    // then the camera.
    if (const auto& source = card->sharedSourceName.get()) {
        // A display name may begin with "http" as well: "httpviewer" parses but has no scheme, so
        // it is presented as a display.
        const QUrl url(*source, QUrl::StrictMode);
        if (source->startsWith(QLatin1String("http")) && url.isValid() && !url.scheme().isEmpty())
            ScreenCaptureState::shared().showURLInBrowser(url, std::move(assignAndStop));
        else
            presentDisplay(*source, std::move(assignAndStop));
        return;
    }
    if (const auto& slide = card->slide.get(); slide && slide->mediaItem.get()) {
        const auto item = slide->mediaItem.get();
        logLine(QStringLiteral("playing media item %1 host? %2")
                    .arg(item->filename.get(), currentPresentingHost() ? QStringLiteral("true") : QStringLiteral("false")));
        MoviePlaybackHost& movie = MoviePlaybackHost::shared();
        movie.play(item, document ? document->lastKnownURL : std::nullopt,
                   [this, item, &movie, stopPrevious = std::move(stopPrevious)]() mutable {
                       // The lambda holds the item, so its setting can still be read if the card
                       // has changed by the time the movie is current.
                       autoMutedMicrophone = item->shouldMuteMicrophone.get();
                       setCurrentPresentingHost(&movie);
                       assignLayout(SceneLayout::contentWithPictureInPicture);
                       stopPrevious();
                   });
        return;
    }
    if (const auto& camera = card->cameraSourceName.get()) {
        VideoSourcesState::shared().setSharedCamera(*camera, std::nullopt);
        assignAndStop(&VideoSourcesState::shared());
        return;
    }
    // A card with no source of its own clears the host, which also stops what the previous one was
    // showing.
    assignAndStop(nullptr);
}

} // namespace vantle
