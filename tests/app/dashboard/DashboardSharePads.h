// The shared presentation with recording fakes behind it, for the dashboard's pad tests:
// a slide service that can show a full-screen picture, a movie host and a camera service
// that record the files handed to them, and a capture state that records its refreshes.
#pragma once

#include "app/shell/Settings.h"
#include "app/shell/VideoSourcesService.h"
#include "tests/app/shell/PresentationFixture.h"

namespace vantle::test {

// The picture flag and the live slide are plain fields that a test sets by hand. Changing them
// announces nothing, so a button already built needs a refresh() to notice.
struct SharePadSlides final : FakeSlideService {
    using FakeSlideService::FakeSlideService;
    void present(const std::shared_ptr<Slide>& slide, const std::shared_ptr<TarquelleDoc>& document,
                 bool ephemeral) override
    {
        // The text tells how the slide was presented: "present slide" alone means no document and
        // not temporary, while both together give "present slide with document ephemeral".
        events << QStringLiteral("present slide%1%2").arg(document ? " with document" : "", ephemeral ? " ephemeral" : "");
        presented = slide;
    }
    bool showsFullScreenImage() const override { return fullScreenImage; }
    std::shared_ptr<Slide> liveSlide() const override { return live; }

    bool fullScreenImage = false;
    std::shared_ptr<Slide> live;
    std::shared_ptr<Slide> presented;
};

struct SharePadMovies final : FakeMovieHost {
    using FakeMovieHost::FakeMovieHost;
    void playMovie(const QUrl& url, std::function<void()> done) override
    {
        // Records the file name without its folder, so a test may use a temporary directory and
        // still compare exact text.
        events << QStringLiteral("play movie ") + url.fileName();
        // Finishes at once, so code that waits for the end of the movie goes on within the same
        // call.
        if (done) done();
    }
};

struct SharePadCameraService final : VideoSourcesService {
    explicit SharePadCameraService(Events& events) : events(events) {}
    void updateMainCameraLUT() override {}
    // Neither opens the file nor calls the loaded callback; a missing file is recorded as "none".
    void loadCubeLUT(const std::optional<QUrl>& file, const SourceSelection& source, LUTLoaded = {}) override
    {
        events << QStringLiteral("lookup table ") + (file ? file->fileName() : QStringLiteral("none")) +
                      QStringLiteral(" for ") + source.displayName();
    }
    Events& events;
};

struct SharePadCapture final : FakeScreenCapture {
    using FakeScreenCapture::FakeScreenCapture;
    void refreshContent(std::function<void()> done) override
    {
        events << QStringLiteral("refresh capture lists");
        if (done) done();
    }
};

// Lays its own fakes over those of the base fixture, and takes them off again before the base is
// torn down.
class DashboardPadFixture : public PresentationFixture {
protected:
    void SetUp() override
    {
        PresentationFixture::SetUp();
        SlideService::install(&padSlides);
        MoviePlaybackHost::install(&padMovies);
        ScreenCaptureState::install(&padCapture);
        VideoSourcesService::install(&cameraService);
        ScreenCaptureState::shared().sharedDesktopName.set(QString());
    }
    void TearDown() override
    {
        // The desktop name and the hidden flags belong to shared objects that outlive a test, so
        // they are reset here. A settings entry may hold no configuration, hence the check for
        // null.
        ScreenCaptureState::shared().sharedDesktopName.set(QString());
        for (auto& [name, configuration] : Settings::shared().sources.get())
            if (configuration) configuration->isHidden = false;
        VideoSourcesService::install(nullptr);
        // The base fixture's own fakes go back in, because the pad fakes are destroyed with this
        // object and must not stay installed.
        ScreenCaptureState::install(&capture);
        MoviePlaybackHost::install(&movie);
        SlideService::install(&slides);
        PresentationFixture::TearDown();
    }

    // Makes `card` the current card of a live document.
    std::shared_ptr<TarquelleDoc> liveCard(const std::shared_ptr<Card>& card)
    {
        auto document = std::make_shared<TarquelleDoc>(std::make_shared<Script>(Script::CardList{card}),
                                                       TarquelleDoc::defaultConfiguration());
        // The current card is chosen before the document is published, so whoever reacts to
        // latestDoc already finds it.
        document->script()->currentCardId = card->id();
        presentation().latestDoc = document;
        return document;
    }

    // All four fakes write to the same event list, so a test can compare what different services
    // did, and in which order.
    SharePadSlides padSlides{events};
    SharePadMovies padMovies{events};
    SharePadCapture padCapture{events};
    SharePadCameraService cameraService{events};
};

} // namespace vantle::test
