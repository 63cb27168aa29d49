// The shared presentation controller with recording fakes behind every service it calls,
// an injected clock, and its state put back after each test. The fakes append what they
// were asked to one event list, so tests can check the order across services.
#pragma once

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
#include "app/shell/Presentable.h"
#include "app/shell/Presentation.h"
#include "app/shell/PresentingHost.h"
#include "app/shell/SceneRendererService.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/SlideService.h"
#include "app/shell/VideoSourcesState.h"
#include "app/shell/VirtualCameraRenderer.h"
#include "tests/support/TestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace vantle::test {

using Events = QStringList;

// The answers are given at construction and returned as they are. An absent opacity differs from
// 1.0 as a value, though the picture in picture table expects no camera behind the content for
// either; 0.5 is the value that lets the camera show through.
struct FakePresentable : Presentable {
    explicit FakePresentable(QString id, std::optional<double> opacity = std::nullopt,
                             std::optional<AffineTransform> transform = std::nullopt)
        : id(std::move(id)), opacityValue(opacity), transform(transform)
    {
    }
    QString presentationIdentifier() const override { return id; }
    std::optional<double> opacity() const override { return opacityValue; }
    std::optional<AffineTransform> savedZoom() const override { return transform; }

    QString id;
    std::optional<double> opacityValue;
    std::optional<AffineTransform> transform;
};

// Stops at once, or keeps the completion for the test to run when `deferStop` is set.
struct StopRecorder {
    // The count and the event are recorded when the stop is asked for, before `done` runs or is
    // put aside. So "stop capture" in the list means that the host was told to stop, not that the
    // stop has completed.
    void stop(Events& events, const QString& name, std::function<void()> done)
    {
        ++stops;
        events << QStringLiteral("stop ") + name;
        if (deferStop) pending.push_back(std::move(done));
        else if (done) done();
    }
    void finishPendingStops()
    {
        // The list is moved out before the loop, so a completion that asks for another deferred
        // stop appends to an empty `pending` instead of changing the vector being walked. Such a
        // new stop then waits for the next call. Empty completions are stored too, hence the check
        // in the loop.
        auto waiting = std::move(pending);
        for (auto& done : waiting)
            if (done) done();
    }
    int stops = 0;
    bool deferStop = false;
    std::vector<std::function<void()>> pending;
};

// A host that tests can build on the stack and hand to the controller by address. It keeps a
// reference to the event list, and `item` starts null, which stands for a host that shows nothing
// yet.
struct FakeHost : PresentingHost {
    FakeHost(Events& events, QString name) : events(events), name(std::move(name)) {}
    void stop(std::function<void()> done) override { stopper.stop(events, name, std::move(done)); }
    std::shared_ptr<Presentable> presentable() const override { return item; }

    Events& events;
    QString name;
    std::shared_ptr<Presentable> item;
    StopRecorder stopper;
};

// Models the builds of a slide as two counters. A step moves one build from one counter to the
// other, so their sum stays the same: with `pending` 1 and `completed` 2, step -1 leaves 2 and 1.
struct FakeSlideService : SlideService {
    explicit FakeSlideService(Events& events) : events(events) {}
    void present(const std::shared_ptr<Slide>&, const std::shared_ptr<TarquelleDoc>&, bool) override {}
    bool hasSlide() const override { return slideShown; }
    void clearSlides() override
    {
        events << QStringLiteral("clear slides");
        slideShown = false;
    }
    // Step 1 asks for builds still to play, and any other value asks for builds that can be taken
    // back. The answer doesn't depend on `slideShown`, so a test can set builds without showing a
    // slide.
    bool hasPendingAction(int step) const override { return step == 1 ? pending > 0 : completed > 0; }
    void performAction(int step) override
    {
        // Logged before the counters are checked, so a step with no build to move still appears in
        // the events.
        events << QStringLiteral("slide action %1").arg(step);
        if (step == 1 && pending > 0) --pending, ++completed;
        else if (step != 1 && completed > 0) --completed, ++pending;
    }

    Events& events;
    bool slideShown = false;
    int pending = 0;     // builds left to play
    int completed = 0;   // builds played
};

struct FakeDraftoraClient : DraftoraClient {
    explicit FakeDraftoraClient(Events& events) : events(events) {}
    void sendControlMessage(DraftoraControlMessage command, const QStringList& arguments) override
    {
        // Trimming removes the space left behind by an empty argument list, which gives "drawing
        // spacebar". Several arguments are joined with commas.
        events << (QStringLiteral("drawing ") + rawValue(command) + QLatin1Char(' ') + arguments.join(QLatin1Char(','))).trimmed();
    }
    Events& events;
};

struct FakeMusicActor : MusicActor {
    explicit FakeMusicActor(Events& events) : events(events) {}
    // Completes at once and logs nothing, so tests that compare the whole event list see music
    // only when it is stopped.
    void apply(const std::shared_ptr<MusicControl>&, const std::shared_ptr<TarquelleDoc>&, std::function<void()> done) override
    {
        if (done) done();
    }
    void stop(double fadeTime, std::function<void()> done) override
    {
        events << QStringLiteral("music stop %1").arg(fadeTime);
        // As with StopRecorder, a deferred completion is kept until the test or reset() runs it.
        // The fade time itself is never waited for; it appears only in the event text.
        if (deferStop) pending.push_back(std::move(done));
        else if (done) done();
    }
    Events& events;
    bool deferStop = false;
    std::vector<std::function<void()>> pending;
};

struct FakeSceneRenderer : SceneRendererService {
    explicit FakeSceneRenderer(Events& events) : events(events) {}
    void setWatermarkImage(const QImage&) override {}
    void captureSceneAsFile(CaptureDone done) override
    {
        // Answers at once with no file, so a caller waiting for the capture goes on.
        if (done) done(std::nullopt);
    }
    void updateMainCameraLayer(SceneLayout layout, PictureInPictureType pictureInPicture) override
    {
        // Kept in a list of its own and not in `events`, so a layout update doesn't disturb tests
        // that compare the exact event list.
        mainCameraLayers.push_back({layout, pictureInPicture});
    }
    void resetClockFace() override { events << QStringLiteral("reset clock face"); }
    void updateClockFace(qint64 seconds, const QString& text) override
    {
        // Drawing a time also makes the plane visible, so isClockPlaneHidden() answers false until
        // hideClockPlane() is called.
        clockPlaneHidden = false;
        clockFaces.push_back({seconds, text});
    }
    bool isClockPlaneHidden() const override { return clockPlaneHidden; }
    void hideClockPlane() override
    {
        clockPlaneHidden = true;
        ++hides;
    }

    Events& events;
    std::vector<std::pair<SceneLayout, PictureInPictureType>> mainCameraLayers;
    std::vector<std::pair<qint64, QString>> clockFaces;
    bool clockPlaneHidden = true;
    int hides = 0;
};

// Captures the names it knows; as a host it shows the last one captured.
struct FakeScreenCapture : ScreenCaptureState {
    explicit FakeScreenCapture(Events& events) : events(events) {}
    void confirmFirstBrowserWindow() override
    {
        events << QStringLiteral("confirm browser window");
        // Clearing the flag ends the pending confirmation, so a later step is no longer held up by
        // it.
        confirmingBrowserWindow = false;
    }
    void presentingHost(const QString& name, HostCompletion done) override
    {
        events << QStringLiteral("capture ") + name;
        // The name is looked up with count() first because operator[] on a map would insert a null
        // entry for an unknown name. An unknown name answers with a null host and leaves `item` as
        // it was.
        const bool known = captures.count(name) != 0;
        if (known) item = captures[name];
        done(known ? this : nullptr);
    }
    void showURLInBrowser(const QUrl& url, HostCompletion done) override
    {
        events << QStringLiteral("browser ") + url.toString();
        // A new object for each call but with the same identifier "browser", whatever the URL. The
        // URL can be checked in the event list.
        item = std::make_shared<FakePresentable>(QStringLiteral("browser"));
        done(this);
    }
    void stop(std::function<void()> done) override { stopper.stop(events, QStringLiteral("capture"), std::move(done)); }
    std::shared_ptr<Presentable> presentable() const override { return item; }

    Events& events;
    std::map<QString, std::shared_ptr<Presentable>> captures;
    std::shared_ptr<Presentable> item;
    StopRecorder stopper;
};

struct FakeVideoSources : VideoSourcesState {
    explicit FakeVideoSources(Events& events) : events(events) {}
    // The event is recorded for unknown names as well, with a subsource appended after a slash. An
    // unknown camera returns false and leaves the previous `item` in place.
    bool setSharedCamera(const QString& name, const std::optional<QString>& subsource) override
    {
        events << QStringLiteral("shared camera ") + name + (subsource ? QStringLiteral("/") + *subsource : QString());
        const bool known = cameras.count(name) != 0;
        if (known) item = std::make_shared<FakePresentable>(QStringLiteral("camera ") + name);
        return known;
    }
    void stop(std::function<void()> done) override { stopper.stop(events, QStringLiteral("camera"), std::move(done)); }
    std::shared_ptr<Presentable> presentable() const override { return item; }

    Events& events;
    std::set<QString> cameras;
    std::shared_ptr<Presentable> item;
    StopRecorder stopper;
};

struct FakeMovieHost : MoviePlaybackHost {
    explicit FakeMovieHost(Events& events) : events(events) {}
    void play(const std::shared_ptr<MediaItem>& media, const std::optional<QUrl>&, std::function<void()> done) override
    {
        events << QStringLiteral("play ") + media->filename.get();
        // The opacity is read when playback starts, so a test must set it before play(); a later
        // change reaches only the next movie. The identifier contains the file name, which makes
        // two different clips two different sources.
        item = std::make_shared<FakePresentable>(QStringLiteral("movie ") + media->filename.get(), opacity);
        if (done) done();
    }
    void stop(std::function<void()> done) override { stopper.stop(events, QStringLiteral("movie"), std::move(done)); }
    std::shared_ptr<Presentable> presentable() const override { return item; }

    Events& events;
    std::optional<double> opacity;
    std::shared_ptr<Presentable> item;
    StopRecorder stopper;
};

struct FakeVeskoCamera : VeskoCamera {
    QString name() const override { return QStringLiteral("Vesko Cam"); }
    void applyPresentationLayout(std::optional<SlideLayout> slideLayout, SceneLayout sceneLayout) override
    {
        // Kept in call order, so tests can check both the newest pair and how often the camera was
        // told.
        told.push_back({slideLayout, sceneLayout});
    }
    std::vector<std::pair<std::optional<SlideLayout>, SceneLayout>> told;
};

struct FakeVeskoServer : VeskoServer {
    std::vector<std::shared_ptr<VeskoCamera>> cameras() const override { return {camera}; }
    // The same object is handed out by cameras() and read by the tests, so what the controller
    // tells the camera can be seen in `told`.
    std::shared_ptr<FakeVeskoCamera> camera = std::make_shared<FakeVeskoCamera>();
};

class PresentationFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fakes go in before reset() because reset() ends a presentation and updates the
        // layout, which already reaches these services.
        SlideService::install(&slides);
        DraftoraClient::install(&drawing);
        MusicActor::install(&music);
        SceneRendererService::install(&renderer);
        ScreenCaptureState::install(&capture);
        VideoSourcesState::install(&sources);
        MoviePlaybackHost::install(&movie);
        VeskoServer::install(&vesko);
        // The clock reads `now` at each call, so a test moves time by assigning it. Deferred work
        // is only queued with its delay and doesn't run until runDeferred() is called.
        presentation().setClock({[this] { return now; },
                                 [this](int milliseconds, std::function<void()> work) {
                                     deferred.push_back({milliseconds, std::move(work)});
                                 }});
        reset();
    }

    void TearDown() override
    {
        // Runs while the fakes are still installed, since finishing calls them. The controller is
        // shared and outlives the fixture, so the clock, which captures `this`, and the pointers
        // to the fakes must be replaced before the fixture is destroyed.
        reset();
        presentation().setClock(Presentation::systemClock());
        VeskoServer::install(nullptr);
        MoviePlaybackHost::install(nullptr);
        VideoSourcesState::install(nullptr);
        ScreenCaptureState::install(nullptr);
        SceneRendererService::install(nullptr);
        MusicActor::install(nullptr);
        DraftoraClient::install(nullptr);
        SlideService::install(nullptr);
    }

    static Presentation& presentation() { return Presentation::shared(); }

    // Puts the shared controller back to its starting values, as far as they can be
    // reached: ending a presentation stops the clock and the host.
    void reset()
    {
        // Stops left open by a test are completed first. The flag is switched off before that, so
        // a stop requested by one of those completions finishes at once instead of being queued
        // again.
        for (StopRecorder* stopper : {&capture.stopper, &sources.stopper, &movie.stopper}) {
            stopper->deferStop = false;
            stopper->finishPendingStops();
        }
        music.deferStop = false;
        for (auto& done : std::exchange(music.pending, {})) done();
        spinEvents();
        slides.slideShown = false;
        slides.pending = slides.completed = 0;
        presentation().jumpHistory = {};   // finishing opens its newest link
        presentation().finish();
        spinEvents();
        // finish() keeps the latest document so that it can be started again, so the document has
        // to be dropped by hand here.
        presentation().latestDoc = nullptr;
        presentation().latestRegisteredDoc = nullptr;
        presentation().focusedDoc = std::weak_ptr<TarquelleDoc>();
        presentation().jumpHistory = {};
        presentation().enablePictureInPictureForLiveShares = true;
        presentation().autoMutedMicrophone = false;
        // Set directly because finish() leaves this state alone when there is no document.
        presentation().nextCardState = NextActionButtonState::start;
        presentation().setDefaultShare(std::nullopt);
        presentation().updateLayout(nullptr);
        VirtualCameraRenderer::shared().setPresentedItem(nullptr);
        AppState::shared().setSharedContentTransform(AffineTransform::identity());
        // Work queued by the assignments above must run before the lists are emptied, or its
        // events would appear in the next test.
        spinEvents();
        capture.confirmingBrowserWindow = false;
        HUDService::shared().timeText = QString();
        events.clear();
        // Work still deferred is dropped without being run.
        deferred.clear();
        renderer.mainCameraLayers.clear();
        renderer.clockFaces.clear();
    }

    // A document of `count` cards, texts "Card 1", "Card 2", ...
    static std::shared_ptr<TarquelleDoc> makeDocument(int count)
    {
        Script::CardList cards;
        for (int i = 1; i <= count; ++i) cards.push_back(std::make_shared<Card>(QStringLiteral("Card %1").arg(i)));
        return std::make_shared<TarquelleDoc>(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());
    }
    // The index counts from 0 while the card texts count from 1, so index 0 is "Card 1". at()
    // throws for an index past the end, and also for a negative one, which becomes a huge size_t.
    static std::shared_ptr<Card> cardAt(const std::shared_ptr<TarquelleDoc>& document, int index)
    {
        return document->script()->cards().at(size_t(index));
    }
    static std::optional<QUuid> currentId(const std::shared_ptr<TarquelleDoc>& document)
    {
        return document->script()->currentCardId.get();
    }
    // Runs the work the clock deferred, in the order it was deferred.
    void runDeferred()
    {
        // Taken out before running, so work that defers itself again lands in the emptied list and
        // waits for the next call. The delays are ignored.
        auto work = std::move(deferred);
        deferred.clear();
        for (auto& [milliseconds, fn] : work) fn();
    }

    // Declared before the fakes, which hold references to it: members are built in this order and
    // destroyed in reverse, so the list outlives them.
    Events events;
    FakeSlideService slides{events};
    FakeDraftoraClient drawing{events};
    FakeMusicActor music{events};
    FakeSceneRenderer renderer{events};
    FakeScreenCapture capture{events};
    FakeVideoSources sources{events};
    FakeMovieHost movie{events};
    FakeVeskoServer vesko;
    QDateTime now{QDate(2024, 5, 6), QTime(10, 15, 0)};
    // The delay in milliseconds and the work, in the order the controller asked for them.
    std::vector<std::pair<int, std::function<void()>>> deferred;
};

} // namespace vantle::test
