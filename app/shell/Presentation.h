// The one process-wide presentation controller: which document is live, which card of it
// is current, how the program picture is arranged, which host shows shared content, the
// presentation clock, the jump history and what the next-action button would do.
//
// Navigation only changes the script's current card id; the document windows observe
// that id and run the card-live routine (cardChanged), which makes the card live.
//
// Confined to the main thread. Operations that wait for capture, playback or music take
// a completion that runs on the main thread when they are done.
#pragma once

#include "app/link/NextActionButtonState.h"
#include "app/model/PictureInPictureType.h"
#include "app/shell/SceneLayout.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class Card;
class PresentingHost;
class TarquelleDoc;

class Presentation : public ObservableObject {
    Q_OBJECT
public:
    using Completion = std::function<void()>;
    using DocumentPtr = std::shared_ptr<TarquelleDoc>;
    using CardPtr = std::shared_ptr<Card>;

    // Made on the first use, on the main thread; lives until the process exits.
    static Presentation& shared();

    // --- Documents -----------------------------------------------------------------------
    // The live document: the one whose script's current card is presented.
    Published<DocumentPtr> latestDoc{this};
    // The document whose window registered most recently; the fallback while no document
    // is live.
    DocumentPtr latestRegisteredDoc;
    // The document whose window has focus. Held weakly, so a closed document drops out.
    Published<std::weak_ptr<TarquelleDoc>> focusedDoc{this};
    // What a document window does each time it is shown: becomes latestRegisteredDoc and
    // joins the registered documents (held weakly).
    void registerDocument(const DocumentPtr& document);
    // The registered documents, in registration order; closed ones read as empty.
    const std::vector<std::weak_ptr<TarquelleDoc>>& registeredDocs() const { return registeredDocs_; }
    // The first registered document whose lastKnownURL equals `fileURL` (two absent URLs
    // are equal; a closed document counts as absent and yields nothing when matched).
    DocumentPtr registeredDocument(const std::optional<QUrl>& fileURL) const;

    // --- Live state ------------------------------------------------------------------------
    // True while a card's media item asked for the microphone to be muted.
    Published<bool> autoMutedMicrophone{this, false};
    // The published copy of layout(): written only when it differs, so its subscribers
    // see real changes only.
    Published<SceneLayout> changeTriggeringLayout{this, SceneLayout::mainCamera};
    // The global picture-in-picture switch.
    Published<bool> enablePictureInPictureForLiveShares{this, true};
    // Card links to return to, newest last.
    Published<std::vector<QUrl>> jumpHistory{this};
    // What the next-action button does next.
    Published<NextActionButtonState> nextCardState{this, NextActionButtonState::start};

    // The host whose presentable is shown as shared content. Every assignment is followed
    // by syncPresentedItem().
    PresentingHost* currentPresentingHost() const { return currentPresentingHost_.get(); }
    void setCurrentPresentingHost(PresentingHost* host);
    void sinkCurrentPresentingHost(QObject* context, std::function<void(PresentingHost* const&)> fn);

    // The program picture's arrangement now (changeTriggeringLayout is its published copy).
    SceneLayout layout() const { return layout_; }
    // Assigns the arrangement (and changeTriggeringLayout when that differs); what a
    // control that puts shared content up sets before the host.
    void setLayout(SceneLayout layout) { assignLayout(layout); }

    // Owned by the card-live routine: the watch on the live card's picture-in-picture
    // flag, the watch on the live document's branding image (destroying the context ends
    // the subscription) and the branding-image name last applied to the watermark.
    std::unique_ptr<QObject> pictureInPictureSink;
    std::unique_ptr<QObject> currentDocumentConfigSink;
    std::optional<QString> lastKnownWatermarkName;

    // Stored setting "default-share": the source startSharing() shares; absent by default.
    std::optional<QString> defaultShare() const;
    void setDefaultShare(const std::optional<QString>& name);

    // --- Current card ----------------------------------------------------------------------
    // The live document's current card; nothing without a live document (the registered
    // fallback is not consulted), current card id, or such a card.
    CardPtr currentCard() const;
    // Whether a build action of the live slide or a further card follows the current step.
    bool hasNextStep() const;

    // --- Navigation ------------------------------------------------------------------------
    // The next action of every input: starts when nothing is live, else advances by one.
    void next(const DocumentPtr& document = nullptr);
    // Plays (step +1) or undoes (other steps) a build action of the live slide while one
    // is left, else moves `step` cards; past the last card the presentation finishes
    // later, before the first card it stays there. Starts when nothing is live.
    void advance(const DocumentPtr& document, int step);
    void updateNextCardState();

    // Takes away the top layer of what is shown: the slide, else the shared content (with
    // the full camera back and the drawing cleared).
    void clear();
    // Ends the presentation: nothing selected, clock stopped, music faded out, and the
    // newest jump-history link opened.
    void finish(Completion done = {});

    // --- Clock -----------------------------------------------------------------------------
    struct Countdown {
        qint64 seconds = 0;                 // whole seconds until startTime, never negative
        std::optional<QString> text;
        friend bool operator==(const Countdown&, const Countdown&) = default;
    };
    // Sets startTime (now, or the document's start hour today) and restarts the
    // one-second timer. Does nothing without a live document or with an empty script.
    void startTimer();
    // Writes the time since startTime at `date` into the teleprompter's time text.
    void updateClock(const QDateTime& date);
    // "0:00" below one second, "m:ss" under an hour, "H:mm:ss" from there (hours wrap
    // every 24 hours).
    static QString clockText(qint64 seconds);
    Countdown countdown() const;
    // The work of one tick of the clock.
    void timerFired(const QDateTime& fireDate);
    std::optional<QDateTime> startTime() const { return startTime_; }
    // The clock's one-second timer once started; stopped (not dropped) by finish().
    const QTimer* timer() const { return timer_.get(); }

    // Where the clock reads the time and defers its first text; tests replace both.
    struct Clock {
        std::function<QDateTime()> now;
        std::function<void(int milliseconds, std::function<void()> work)> after;
    };
    static Clock systemClock();
    void setClock(Clock clock);

    // --- Layout, aside 3D and picture in picture ----------------------------------------
    // Recomputes the arrangement for `card` (possibly none); never yields aside 3D.
    void updateLayout(const CardPtr& card);
    void toggleAside3D();
    // The kind of picture in picture the camera should take now.
    PictureInPictureType showsPictureInPicture() const;
    // Flips the global switch when there is something to show the camera over.
    void togglePictureInPicture();
    bool mainCameraChromaKeyEnabled() const;
    // The image put behind the keyed main camera; null when none is set or readable.
    QImage mainCameraBackgroundImage() const;

    // --- Presenting host and shared content ---------------------------------------------
    // Points the frame clock's presented item at the current host's presentable when the
    // shown source changed.
    void syncPresentedItem();
    // Shows the capture (display, window, application) or camera of that name; hands the
    // host that now shows it, or nullptr, to `done`.
    void presentDisplay(const QString& name, std::function<void(PresentingHost*)> done = {});
    // Shares defaultShare, else the screen capture's shared desktop.
    void startSharing(Completion done = {});
    void stopSharing(Completion done = {});
    // Starts sharing when nothing is shared, else stops, in a task of its own.
    void startShareTask();
    // Chooses and starts the host for a card's shared source, media item or camera; stops
    // the previous host only when the shown source changed.
    void presentSharedItem(const CardPtr& card, const DocumentPtr& document, Completion done = {});

    // --- Card-live routine (PresentationCardLive.cpp) -------------------------------------
    // Makes `card` of `document` live on every output, in a fixed order.
    void cardChanged(const CardPtr& card, const DocumentPtr& document, Completion done = {});
    // Gives the scene renderer the document's branding image, or none.
    void applyBrandingImage(const DocumentPtr& document);
    // Calls updateLayout(card) on the main queue 0.01 s from now.
    void scheduleLayoutUpdate(const CardPtr& card);

private:
    Presentation();

    // The live document, or the registered one while none is live.
    DocumentPtr documentForNavigation() const;
    // Assigns `layout`, and changeTriggeringLayout when that differs.
    void assignLayout(SceneLayout layout);
    bool sharedContentPresent() const;
    QDateTime now() const;

    std::vector<std::weak_ptr<TarquelleDoc>> registeredDocs_;
    Published<PresentingHost*> currentPresentingHost_{this, nullptr};
    SceneLayout layout_ = SceneLayout::mainCamera;
    std::unique_ptr<QTimer> timer_;
    std::optional<QDateTime> startTime_;
    Clock clock_;
};

} // namespace vantle
