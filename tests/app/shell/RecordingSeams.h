// Recording fakes in every service seam that making a card live reaches, writing one
// journal line per request, so tests can check what was asked and in which order. While
// alive they are the shared instances; the shared presentation state starts cleared.
#pragma once

#include "app/audio/MusicActor.h"
#include "app/control/KeystrokeSender.h"
#include "app/control/MimoLiveClient.h"
#include "app/control/OBSClient.h"
#include "app/control/TriggerFiring.h"
#include "app/link/DraftoraClient.h"
#include "app/model/Card.h"
#include "app/model/MusicControl.h"
#include "app/model/OSCTrigger.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/AppState.h"
#include "app/shell/HUDService.h"
#include "app/shell/Presentation.h"
#include "app/shell/PresentingHost.h"
#include "app/shell/Recorder.h"
#include "app/shell/SceneRendererService.h"
#include "app/shell/Settings.h"
#include "app/shell/SlideService.h"
#include "app/shell/VideoSourcesState.h"
#include "tests/support/OpenedURLs.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

namespace vantle::test {

// Card ids enter the journal in one fixed form, without braces and in capitals, so an expected
// line built with this function matches the recorded one as plain text.
inline QString upperId(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// The fakes hold a reference to one shared journal, so the order of `events` is the order of
// requests across services, not just within one of them.
struct Journal {
    QStringList events;
    void add(const QString& event) { events.append(event); }
    // Counts lines equal to `event` as a whole: with "slide clear" and "slide present" recorded,
    // counting "slide" gives 0.
    qsizetype count(const QString& event) const { return events.count(event); }
};

// Answers without drawing: the clock plane is reported hidden and a capture yields no file. Of the
// overridden calls, only the watermark and layout ones leave a line.
class RecordingSceneRenderer final : public SceneRendererService {
public:
    explicit RecordingSceneRenderer(Journal& journal) : journal_(journal) {}
    void setWatermarkImage(const QImage& image) override
    {
        // A null image means that no watermark is shown and gets its own wording. A 64 by 32 image
        // gives "watermark 64x32", so a test can check the size without comparing pixels.
        journal_.add(image.isNull() ? QStringLiteral("watermark none")
                                    : QStringLiteral("watermark %1x%2").arg(image.width()).arg(image.height()));
    }
    void updateMainCameraLayer(SceneLayout, PictureInPictureType) override { journal_.add(QStringLiteral("layout")); }
    void resetClockFace() override {}
    void updateClockFace(qint64, const QString&) override {}
    bool isClockPlaneHidden() const override { return true; }
    void hideClockPlane() override {}
    void captureSceneAsFile(CaptureDone done) override
    {
        // The answer comes before this call returns, with no file, so a caller waiting for the
        // capture goes on without an event loop.
        if (done) done(std::nullopt);
    }

private:
    Journal& journal_;
};

class RecordingOBS final : public OBSClient {
public:
    explicit RecordingOBS(Journal& journal) : journal_(journal) {}
    void setCurrentProgramScene(const QString& sceneName) override { journal_.add(QStringLiteral("obs ") + sceneName); }

private:
    Journal& journal_;
};

class RecordingMimoLive final : public MimoLiveClient {
public:
    explicit RecordingMimoLive(Journal& journal) : journal_(journal) {}
    void request(const RequestType& request, std::function<void(bool)> done) override
    {
        // `std::get` throws `std::bad_variant_access` for a request of another kind, so a test
        // that sends one ends there instead of journaling a wrong line.
        const auto& recall = std::get<RecallLayerSet>(request);
        // Both ids go into one `arg` call, which fills the places in a single pass. An id that
        // itself contains "%2" is therefore recorded as it stands.
        journal_.add(QStringLiteral("mimo %1 %2").arg(recall.documentId, recall.layerSetId));
        if (done) done(false);   // a failure the routine must drop
    }

private:
    Journal& journal_;
};

class RecordingKeystrokes final : public KeystrokeSender {
public:
    explicit RecordingKeystrokes(Journal& journal) : journal_(journal) {}
    bool send(const QString& keystroke, const QString& bundleIdentifier) override
    {
        journal_.add(QStringLiteral("keystroke %1 -> %2").arg(keystroke, bundleIdentifier));
        // With a fixed false the caller takes its failure path in each test, while the line above
        // still shows that the request was made.
        return false;
    }

private:
    Journal& journal_;
};

class RecordingTriggers final : public TriggerFiring {
public:
    explicit RecordingTriggers(Journal& journal) : journal_(journal) {}
    void send(const OSCTrigger& trigger) override { journal_.add(QStringLiteral("osc ") + trigger.addressPattern.get()); }

private:
    Journal& journal_;
};

class RecordingMusic final : public MusicActor {
public:
    explicit RecordingMusic(Journal& journal) : journal_(journal) {}
    // `done` runs inside this call, after the line is written, so whatever the completion requests
    // lands directly behind the music line.
    void apply(const std::shared_ptr<MusicControl>& control, const std::shared_ptr<TarquelleDoc>&,
               std::function<void()> done) override
    {
        // A control without a file name leaves its trailing space in the line: an action named
        // "play" gives "music play " and an expected line must include that space.
        journal_.add(QStringLiteral("music %1 %2").arg(control->actionName(), control->fileName.get().value_or(QString())));
        if (done) done();
    }
    // The number passed in is not recorded, so a test can see that the music was stopped but not
    // with which value.
    void stop(double, std::function<void()> done) override
    {
        journal_.add(QStringLiteral("music stop"));
        if (done) done();
    }

private:
    Journal& journal_;
};

class RecordingVideoSources final : public VideoSourcesState {
public:
    explicit RecordingVideoSources(Journal& journal) : journal_(journal) {}
    bool setSharedCamera(const QString& name, const std::optional<QString>& subsource) override
    {
        // A missing subsource is spelled out, as in "camera Wide|none", which keeps it apart from
        // one that is present but empty, recorded as "camera Wide|".
        journal_.add(QStringLiteral("camera %1|%2").arg(name, subsource.value_or(QStringLiteral("none"))));
        return false;
    }

private:
    Journal& journal_;
};

class RecordingDraftora final : public DraftoraClient {
public:
    explicit RecordingDraftora(Journal& journal) : journal_(journal) {}
    void sendControlMessage(DraftoraControlMessage command, const QStringList& arguments) override
    {
        // Arguments are joined by commas without escaping: "a" and "b" give "a,b" after the
        // command, and an empty list leaves only the space that follows it.
        journal_.add(QStringLiteral("draftora %1 %2").arg(rawValue(command), arguments.join(u',')));
    }

private:
    Journal& journal_;
};

class RecordingHUD final : public HUDService {
public:
    explicit RecordingHUD(Journal& journal) : journal_(journal) {}
    // Unlike the other fakes, this one hands the request on to its base class, so the service's
    // own state still changes. The line is written first, ahead of anything the base class sets
    // off.
    void follow(const std::shared_ptr<Card>& card, const std::shared_ptr<TarquelleDoc>& document) override
    {
        journal_.add(QStringLiteral("hud follow ") + upperId(card->id()));
        HUDService::follow(card, document);
    }

private:
    Journal& journal_;
};

class RecordingSlides final : public SlideService {
public:
    explicit RecordingSlides(Journal& journal) : journal_(journal) {}
    // The journal line tells only how the slide was shown. Which slide it was is found in
    // `presented`, at the matching position among the present calls.
    void present(const std::shared_ptr<Slide>& slide, const std::shared_ptr<TarquelleDoc>&, bool ephemeral) override
    {
        presented.push_back(slide);
        journal_.add(ephemeral ? QStringLiteral("slide temporary") : QStringLiteral("slide present"));
    }
    void clearSlides() override { journal_.add(QStringLiteral("slide clear")); }
    bool hasPendingAction(int) const override { return false; }
    void performAction(int) override {}

    // Holds shared ownership, so a slide can still be compared by identity after the code under
    // test has let go of it. `clearSlides` does not empty the list.
    std::vector<std::shared_ptr<Slide>> presented;

private:
    Journal& journal_;
};

// Not a member of `RecordingSeams`: the factory set there makes a new one for each request, and it
// writes to the same journal, which must outlive it.
class RecordingRecorder final : public Recorder {
public:
    explicit RecordingRecorder(Journal& journal) : journal_(journal) {}
    void stopRecording() override { journal_.add(QStringLiteral("recorder stop")); }
    void appendCardLog(const Card& card) override { journal_.add(QStringLiteral("card log ") + upperId(card.id())); }

private:
    Journal& journal_;
};

// A host whose stop completes at once.
class RecordingHost final : public PresentingHost {
public:
    explicit RecordingHost(Journal& journal) : journal_(journal) {}
    void stop(std::function<void()> done) override
    {
        journal_.add(QStringLiteral("host stop"));
        if (done) done();
    }
    // This host shows nothing, so code that asks the current host for its content has to cope with
    // null.
    std::shared_ptr<Presentable> presentable() const override { return nullptr; }

private:
    Journal& journal_;
};

// Keep one instance alive at a time. A second one installs its fakes over the first one's, and
// whichever is destroyed first installs null for both.
class RecordingSeams {
public:
    // A scheme another program on the desktop would handle.
    static constexpr char otherProgramScheme[] = "x-cue-test";

    RecordingSeams()
        : sceneRenderer(journal), obs(journal), mimoLive(journal), keystrokes(journal), triggers(journal),
          music(journal), videoSources(journal), draftora(journal), hud(journal), slides(journal), host(journal)
    {
        // The reset comes before the sinks below are attached, so clearing what an earlier test
        // left behind writes no lines through them.
        resetSharedState();
        SceneRendererService::install(&sceneRenderer);
        OBSClient::install(&obs);
        MimoLiveClient::install(&mimoLive);
        KeystrokeSender::install(&keystrokes);
        TriggerFiring::install(&triggers);
        MusicActor::install(&music);
        VideoSourcesState::install(&videoSources);
        DraftoraClient::install(&draftora);
        HUDService::install(&hud);
        SlideService::install(&slides);
        // Separates the two ways a link can go: "in-process" marks a URL handled inside the
        // program, "open" one that was passed to the desktop.
        TriggerFiring::setAppURLHandler([this](const QUrl& url) { journal.add(QStringLiteral("in-process ") + url.toString()); });
        // The recorder is handed over within the request, so "make recorder" stands before any
        // line the new recorder writes.
        AppState::setRecorderFactory([this](std::function<void(std::shared_ptr<Recorder>)> made) {
            journal.add(QStringLiteral("make recorder"));
            made(std::make_shared<RecordingRecorder>(journal));
        });

        Presentation& presentation = Presentation::shared();
        presentation.enablePictureInPictureForLiveShares.sink(
            &context_, [this](bool on) { journal.add(on ? QStringLiteral("pip true") : QStringLiteral("pip false")); });
        presentation.autoMutedMicrophone.sink(
            &context_, [this](bool on) { journal.add(on ? QStringLiteral("mic true") : QStringLiteral("mic false")); });
        // The line tells whether there is a current host, not which one, so replacing one host by
        // another cannot be told from setting the first.
        presentation.sinkCurrentPresentingHost(&context_, [this](PresentingHost* const& now) {
            journal.add(now ? QStringLiteral("host set") : QStringLiteral("host nil"));
        });
        Settings::shared().demoMode.sink(
            &context_, [this](bool on) { journal.add(on ? QStringLiteral("demo true") : QStringLiteral("demo false")); });
        // The order is a, b, c, d, tx, ty: the identity reads "transform 1,0,0,1,0,0", and a shift
        // by 10 to the right changes the fifth number to 10.
        AppState::shared().sinkSharedContentTransform(&context_, [this](const AffineTransform& t) {
            journal.add(QStringLiteral("transform %1,%2,%3,%4,%5,%6").arg(t.a).arg(t.b).arg(t.c).arg(t.d).arg(t.tx).arg(t.ty));
        });
    }

    ~RecordingSeams()
    {
        // Runs while the fakes are still installed and the journal still exists, so requests or
        // notifications caused by the reset have somewhere to go. It also drops the shared
        // recorder, which refers to this journal.
        resetSharedState();
        SceneRendererService::install(nullptr);
        OBSClient::install(nullptr);
        MimoLiveClient::install(nullptr);
        KeystrokeSender::install(nullptr);
        TriggerFiring::install(nullptr);
        MusicActor::install(nullptr);
        VideoSourcesState::install(nullptr);
        DraftoraClient::install(nullptr);
        HUDService::install(nullptr);
        SlideService::install(nullptr);
        // The handler captured `this`, so it must be replaced before the object is gone.
        TriggerFiring::setAppURLHandler({});
    }

    // The journal without the layout updates, since the deferred ones arrive whenever
    // their timer fires.
    QStringList withoutLayout() const
    {
        // Works on a copy and removes lines that are exactly "layout". The order of the rest is
        // kept and `journal` still holds the layout updates for tests that count them.
        QStringList lines = journal.events;
        lines.removeAll(QStringLiteral("layout"));
        return lines;
    }

    // Declared first, so it is built before the fakes that refer to it and destroyed after them.
    Journal journal;
    // The desktop's handler for the web, for another program's scheme and for the
    // program's own, which must never go round the desktop.
    OpenedURLs desktop{{QStringLiteral("https"), QString::fromLatin1(otherProgramScheme), QStringLiteral("vantle")},
                       [this](const QUrl& url) { journal.add(QStringLiteral("open ") + url.toString()); }};
    RecordingSceneRenderer sceneRenderer;
    RecordingOBS obs;
    RecordingMimoLive mimoLive;
    RecordingKeystrokes keystrokes;
    RecordingTriggers triggers;
    RecordingMusic music;
    RecordingVideoSources videoSources;
    RecordingDraftora draftora;
    RecordingHUD hud;
    RecordingSlides slides;
    // Built here but not made the current host, which the reset leaves null. A test that needs one
    // passes its address to `setCurrentPresentingHost`.
    RecordingHost host;

private:
    // The process-wide state a previous test may have left behind.
    void resetSharedState()
    {
        Presentation& presentation = Presentation::shared();
        presentation.latestDoc = nullptr;
        presentation.lastKnownWatermarkName.reset();
        presentation.currentDocumentConfigSink.reset();
        presentation.pictureInPictureSink.reset();
        presentation.jumpHistory = {};
        presentation.autoMutedMicrophone = false;
        presentation.enablePictureInPictureForLiveShares = true;
        presentation.setCurrentPresentingHost(nullptr);
        Settings::shared().demoMode = false;
        // Releases the shared state's hold on a recorder, which may be one whose journal belongs
        // to the test that is ending.
        AppState::shared().recorder = nullptr;
        AppState::shared().setSharedContentTransform(AffineTransform::identity());
    }

    // Owner of the sinks attached in the constructor. As the last member it is destroyed first,
    // while the journal their callbacks write to still exists.
    QObject context_;
};

} // namespace vantle::test
