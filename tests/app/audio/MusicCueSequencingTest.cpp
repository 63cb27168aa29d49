// Music cues through the real actor, with a mix that records what reaches the router and
// the controller, and a clock the test advances by hand: starts, re-levels, fades, stops
// and cues that overlap.
#include "app/audio/MusicActor.h"
#include "app/audio/MusicMix.h"
#include "app/audio/MusicPlaybackSource.h"
#include "app/model/MusicControl.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/FileWrapper.h"
#include "tests/app/audio/ManualMusicClock.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

using namespace vantle;
using Action = MusicControl::Action;
using test::ManualMusicClock;

namespace {

// What the controller and the music router would do, kept as plain records: one track
// state per source, the stored router level shared by all tracks, and a journal of the
// controller calls naming the channel they reached.
class RecordingMix final : public MusicMix {
public:
    // The flags are what channel() and channelRemoved() answer from. Tests set removed by hand to
    // act out a file that has played to its end.
    struct Track {
        QString file;
        bool connected = true;
        bool removed = false;
        bool monitored = false;
        std::vector<std::pair<double, double>> levels;   // (clock time, level) per write
    };

    explicit RecordingMix(const ManualMusicClock& clock) : clock_(clock) {}

    std::optional<QString> unplayableReason(const QUrl& url) override
    {
        // Playability is judged by file name alone, because the fixture gives its files the same
        // few bytes. The check therefore relies on the copied media file keeping a name that
        // starts with "broken".
        if (QFileInfo(url.toLocalFile()).fileName().startsWith(QLatin1String("broken")))
            return QStringLiteral("not an audio file");
        return std::nullopt;
    }
    std::shared_ptr<AudioRouter> makeRouter(const std::shared_ptr<MusicPlaybackSource>& source) override
    {
        // The router's connection: the controller stops the current music at once and plays the file.
        if (current_) journal.push_back(QStringLiteral("stop 0 ") + current_->file);
        // Map entries keep their address when others are added, so current_, the pointers from
        // channel() and the references held by tests stay valid as more tracks start.
        Track& track = tracks[source.get()];
        track.file = QFileInfo(source->url().toLocalFile()).fileName();
        current_ = &track;
        journal.push_back(QStringLiteral("start ") + track.file);
        // No real router is needed: levels, monitoring, channel identity and removal are all
        // answered by this mix from its records.
        return nullptr;
    }
    // The source is ignored because the level is shared by the tracks: a fade begins from whatever
    // was written last, even if another track wrote it.
    double outputVolume(const MusicPlaybackSource&) const override { return storedVolume; }
    void setOutputVolume(MusicPlaybackSource& source, double volume) override
    {
        storedVolume = volume;
        // The clock time is kept with the level so that tests can check the spacing of fade steps
        // as well as their values.
        tracks[&source].levels.emplace_back(clock_.now, volume);
    }
    void monitorInHeadphones(MusicPlaybackSource& source) override { tracks[&source].monitored = true; }
    // The address of the track record stands for the channel and serves as an identity. It equals
    // currentMusicChannel() only for the source whose router was made last.
    const void* channel(const MusicPlaybackSource& source) const override
    {
        const auto found = tracks.find(&source);
        return found != tracks.end() && found->second.connected ? &found->second : nullptr;
    }
    bool channelRemoved(const MusicPlaybackSource& source) const override
    {
        const auto found = tracks.find(&source);
        return found != tracks.end() && found->second.removed;
    }
    const void* currentMusicChannel() const override { return current_; }
    bool stopMusic(double fadeTime) override
    {
        if (!current_) return false;
        // This only records the call; current_ stays set. A start that follows a stop therefore
        // still journals "stop 0" for the old track from makeRouter(). Whole numbers print without
        // decimals, so a fade time of 5.0 reads "stop 5".
        journal.push_back(QStringLiteral("stop %1 %2").arg(fadeTime).arg(current_->file));
        return true;
    }
    bool handleMusicControl(const MusicControl& control) override
    {
        journal.push_back(QStringLiteral("control ") + control.actionName());
        return current_ != nullptr;
    }
    std::optional<double> playedFraction() const override { return std::nullopt; }

    // Uses at(), which throws for a source that has no record, so a mistaken lookup does not
    // quietly add an empty track.
    Track& trackOf(const std::shared_ptr<MusicPlaybackSource>& source) { return tracks.at(source.get()); }

    double storedVolume = 1.0;
    std::map<const MusicPlaybackSource*, Track> tracks;
    QStringList journal;

private:
    const ManualMusicClock& clock_;
    const Track* current_ = nullptr;
};

class MusicCueSequencingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        document = TarquelleDoc::fromText(QStringLiteral("One card"));
        for (const char* name : {"first.wav", "second.wav", "broken.wav"})
            document->container()->setChild(QString::fromLatin1(name), FileWrapper::regularFile("RIFF"));
    }

    // Lets the actor's worker and its main-thread hops run until it waits for the clock.
    void settle()
    {
        ASSERT_TRUE(test::spinUntil([&] { return !actor.busy(); }));
        // The actor can be idle while events are still posted to the main thread; one more pass
        // delivers those before the test looks at results.
        QCoreApplication::processEvents();
    }
    void advance(double seconds)
    {
        clock.advance(seconds, [&] { settle(); });
    }

    std::shared_ptr<MusicControl> cue(Action action, std::optional<QString> file, float volume,
                                      std::optional<double> fadeTime = std::nullopt)
    {
        return std::make_shared<MusicControl>(action, std::move(file), fadeTime, volume);
    }
    // Hands the cue to the actor as a card going live does and lets it run to its first sleep.
    void play(const std::shared_ptr<MusicControl>& control)
    {
        // Keeps each cue alive until the fixture is destroyed, since its fade or stop may still be
        // asleep on the clock after this call returns.
        controls.push_back(control);
        actor.apply(control, document, {});
        settle();
    }

    std::shared_ptr<MusicPlaybackSource> published() const { return actor.musicPlayer.get(); }
    static std::vector<double> levelsOf(const RecordingMix::Track& track)
    {
        std::vector<double> levels;
        for (const auto& [time, level] : track.levels) levels.push_back(level);
        return levels;
    }

    std::shared_ptr<TarquelleDoc> document;
    std::vector<std::shared_ptr<MusicControl>> controls;
    ManualMusicClock clock;
    // The mix holds a reference to the clock and the actor is constructed from both, so this
    // declaration order has to stay: clock, mix, actor.
    RecordingMix mix{clock};
    MusicActor actor{mix, clock};
};

void expectLevels(const std::vector<double>& actual, const std::vector<double>& expected)
{
    // A size mismatch ends this helper before the loop could index past the shorter list; the
    // calling test itself carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6) << "step " << i;
}

TEST_F(MusicCueSequencingTest, StartPublishesTheDocumentsCopyAtTheCueVolumeHeardInTheHeadphones)
{
    QStringList published_changes;
    actor.musicPlayer.sink(nullptr, [&](const std::shared_ptr<MusicPlaybackSource>& value) {
        published_changes << (value ? QFileInfo(value->url().toLocalFile()).fileName() : QStringLiteral("none"));
    });
    play(cue(Action::start, QStringLiteral("first.wav"), 0.6f));

    const auto track = published();
    ASSERT_TRUE(track);
    EXPECT_TRUE(track->url().isLocalFile());
    EXPECT_NE(QFileInfo(track->url().toLocalFile()).absolutePath(), QString());
    EXPECT_TRUE(QFileInfo::exists(track->url().toLocalFile())) << "the media entry is copied to a plain file";
    EXPECT_FLOAT_EQ(track->startVolume(), 0.6f);
    EXPECT_EQ(mix.journal, QStringList{"start first.wav"});
    expectLevels(levelsOf(mix.trackOf(track)), {0.6});
    EXPECT_TRUE(mix.trackOf(track).monitored);
    // Observers see the old track leave before the new one arrives.
    EXPECT_EQ(published_changes, (QStringList{"none", "first.wav"}));
}

TEST_F(MusicCueSequencingTest, TheSameFileReLevelsWhilePlayingAndRestartsOnceItEnded)
{
    play(cue(Action::start, QStringLiteral("first.wav"), 0.6f));
    const auto first = published();
    play(cue(Action::start, QStringLiteral("first.wav"), 0.3f));
    EXPECT_EQ(published(), first) << "not restarted";
    EXPECT_EQ(mix.journal, QStringList{"start first.wav"});
    expectLevels(levelsOf(mix.trackOf(first)), {0.6, 0.3});

    mix.trackOf(first).removed = true;   // the file played to its end
    play(cue(Action::start, QStringLiteral("first.wav"), 0.5f));
    ASSERT_NE(published(), first);
    // Only the last entry is compared, because the ended track is still current_ in the mix and
    // the restart journals "stop 0 first.wav" before it.
    EXPECT_EQ(mix.journal.back(), "start first.wav");
    expectLevels(levelsOf(mix.trackOf(published())), {0.5});
}

TEST_F(MusicCueSequencingTest, AnotherFileStopsThePreviousTrackBeforeTheNewOneStarts)
{
    play(cue(Action::start, QStringLiteral("first.wav"), 1.0f));
    play(cue(Action::start, QStringLiteral("second.wav"), 0.4f));
    // The two stops have different origins: "stop 0.3" is a stopMusic() call made while changing
    // tracks, and "stop 0" is written by makeRouter() when the new track connects.
    EXPECT_EQ(mix.journal, (QStringList{"start first.wav", "stop 0.3 first.wav", "stop 0 first.wav", "start second.wav"}));
    expectLevels(levelsOf(mix.trackOf(published())), {0.4});
}

struct FadeCase {
    double duration;
    std::vector<double> levels;   // from 1.0 towards 0.0, one per step
};

// A step at time t is expected to write from + (to - from) * t / duration, for each tenth of a
// second that fits in the duration. With 0.25 s the steps at 0, 0.1 and 0.2 give 1.0, 0.6 and 0.2,
// so the target itself is not reached. A negative duration writes nothing.
TEST_F(MusicCueSequencingTest, FadeCuesStepEveryTenthOfASecond)
{
    const std::vector<double> twoSeconds = [] {
        std::vector<double> levels;
        // Two seconds hold 20 intervals, which makes 21 levels because both ends are written.
        for (int step = 0; step <= 20; ++step) levels.push_back(1.0 - step / 20.0);
        return levels;
    }();
    const FadeCase cases[] = {
        {0.3, {1.0, 2.0 / 3.0, 1.0 / 3.0, 0.0}},
        {0.25, {1.0, 0.6, 0.2}},   // the last step at 0.2 s: 80 % of the way
        {2.0, twoSeconds},
        {-1.0, {}},
    };
    for (const FadeCase& fade : cases) {
        SCOPED_TRACE(fade.duration);
        play(cue(Action::start, QStringLiteral("first.wav"), 1.0f));
        auto& track = mix.trackOf(published());
        // Drops the 1.0 written by the start cue, leaving only the fade's own writes to compare.
        track.levels.clear();
        play(cue(Action::fade, std::nullopt, 0.0f, fade.duration));
        advance(3.0);
        expectLevels(levelsOf(track), fade.levels);
        // Times are taken relative to the first write because the clock runs on from case to case.
        // Where no level was written, the loop body does not run.
        for (size_t step = 0; step < track.levels.size(); ++step)
            EXPECT_NEAR(track.levels[step].first - track.levels[0].first, step * 0.1, 1e-9);
        // The next case starts afresh from a stopped track.
        mix.trackOf(published()).removed = true;
        // The finished fade left its last level in the shared value, for example 0.2 after the
        // 0.25 s case.
        mix.storedVolume = 1.0;
    }
}

TEST_F(MusicCueSequencingTest, AStopFadesOutThenHasTheControllerStopThatChannel)
{
    play(cue(Action::start, QStringLiteral("first.wav"), 0.8f));
    const auto track = published();
    play(cue(Action::stop, std::nullopt, 0.0f));   // the stop cue's own fade time, 5 s
    // Falls between the steps due at 4.9 and 5.0 s, so the last step is still to come. The next
    // advance takes the clock to 5.15 s, past the end.
    advance(4.95);
    EXPECT_EQ(published(), track) << "published until the fade ended";
    advance(0.2);
    EXPECT_EQ(published(), nullptr);
    EXPECT_EQ(mix.journal.back(), "stop 5 first.wav");
    const auto levels = levelsOf(mix.trackOf(track));
    // One write comes from the start cue and 51 from the fade, whose steps run from 0.0 to 5.0 s
    // inclusive.
    ASSERT_EQ(levels.size(), 1u + 51u);
    EXPECT_NEAR(levels.back(), 0.0, 1e-6);

    // The stop forgot the file: starting it again plays it anew.
    play(cue(Action::start, QStringLiteral("first.wav"), 0.8f));
    ASSERT_TRUE(published());
    EXPECT_NE(published(), track);
}

TEST_F(MusicCueSequencingTest, AStopOverlappingANewStartActsOnlyOnTheTrackItBeganWith)
{
    play(cue(Action::start, QStringLiteral("first.wav"), 1.0f));
    const auto first = published();
    play(cue(Action::stop, std::nullopt, 0.0f, 1.0));
    // Half of the 1 s stop has passed when the second track starts, so its remaining steps and its
    // final stop fall due while the second track is the published one.
    advance(0.5);
    play(cue(Action::start, QStringLiteral("second.wav"), 0.7f));
    const auto second = published();
    ASSERT_NE(second, first);
    advance(2.0);

    EXPECT_EQ(published(), second) << "the new track stays published";
    // "stop 1" is how the 1 s stop cue appears in the journal, so this entry would mean that it
    // had reached the wrong track.
    EXPECT_FALSE(mix.journal.contains("stop 1 second.wav")) << mix.journal.join(", ").toStdString();
    // A single write shows that no step of the first track's fade landed on the second.
    expectLevels(levelsOf(mix.trackOf(second)), {0.7});
    // The first track's fade went on to its end on its own router.
    EXPECT_NEAR(mix.trackOf(first).levels.back().second, 0.0, 1e-6);
}

TEST_F(MusicCueSequencingTest, ANewCueForATrackEndsItsRunningFade)
{
    play(cue(Action::start, QStringLiteral("first.wav"), 1.0f));
    const auto track = published();
    play(cue(Action::fade, std::nullopt, 0.0f, 2.0));
    advance(0.5);
    const auto& writes = mix.trackOf(track).levels;
    // A count is kept because writes refers to the live vector: it grows during the second fade,
    // which could invalidate an iterator.
    const size_t before = writes.size();
    play(cue(Action::fade, std::nullopt, 1.0f, 0.3));
    advance(3.0);
    // Once the second fade began, only its own four steps wrote the level.
    const auto all = levelsOf(mix.trackOf(track));
    const std::vector<double> after(all.begin() + long(before), all.end());
    // The first fade had written up to its step at 0.5 s, a quarter of the way from 1.0 to 0.0,
    // which leaves 0.75. The second covers the remaining 0.25 in three equal intervals, and any
    // further write by the first would make the list longer.
    expectLevels(after, {0.75, 0.75 + 0.25 / 3.0, 0.75 + 0.5 / 3.0, 1.0});

}

TEST_F(MusicCueSequencingTest, AStopOvertakenByALaterVolumeChangeStillStopsTheTrack)
{
    // The music editor's volume change and a fade cue both take over the stop's fade.
    const struct {
        const char* what;
        // Called 0.2 s into the stop. Each change sets the level with a zero fade time, one
        // directly on the track and the other through the actor.
        std::function<void(const std::shared_ptr<MusicPlaybackSource>&)> overtake;
    } changes[] = {
        {"the music editor's volume", [](const auto& track) { track->fade(0.5f, 0); }},
        {"a fade cue", [this](const auto&) { play(cue(Action::fade, std::nullopt, 0.5f, 0.0)); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        play(cue(Action::start, QStringLiteral("first.wav"), 1.0f));
        const auto track = published();
        ASSERT_TRUE(track);
        // Cleared in each round, so that the "stop 1" entry looked for below cannot come from the
        // round before.
        mix.journal.clear();
        play(cue(Action::stop, std::nullopt, 0.0f, 1.0));
        advance(0.2);
        change.overtake(track);
        settle();
        // Brings the clock to 2.2 s after the stop cue, beyond its 1 s fade, so the stop has to
        // have finished even though its level steps were taken over.
        advance(2.0);
        EXPECT_EQ(published(), nullptr);
        EXPECT_TRUE(mix.journal.contains("stop 1 first.wav")) << mix.journal.join(", ").toStdString();
    }
}

TEST_F(MusicCueSequencingTest, AnUnplayableFileIsRefusedAndTheTrackPlayingGoesOn)
{
    play(cue(Action::start, QStringLiteral("first.wav"), 0.9f));
    const auto track = published();
    test::LogCapture log;
    play(cue(Action::start, QStringLiteral("broken.wav"), 0.2f));
    EXPECT_EQ(published(), track);
    // The mix is asked for unplayableReason() before the old track is touched; were it asked
    // later, a stop would already be in the journal.
    EXPECT_EQ(mix.journal, QStringList{"start first.wav"}) << "nothing was stopped";
    EXPECT_TRUE(log.contains("Music: cannot play")) << log.lines().join("\n").toStdString();
    EXPECT_TRUE(log.contains("not an audio file"));
    expectLevels(levelsOf(mix.trackOf(track)), {0.9});

    // The same file again still re-levels: the refused one did not become the actor's file.
    play(cue(Action::start, QStringLiteral("first.wav"), 0.4f));
    // Had the refused file been remembered, this start would count as a change of file and publish
    // a new source.
    EXPECT_EQ(published(), track);
}

TEST_F(MusicCueSequencingTest, AFileMissingFromTheMediaPlaysTheOriginalFileOrNothing)
{
    // The document holds no entry of this name and the cue has no originalURL, so there is nothing
    // to play. A cue without a file name ends the same way.
    play(cue(Action::start, QStringLiteral("missing.wav"), 1.0f));
    EXPECT_EQ(published(), nullptr);
    play(cue(Action::start, std::nullopt, 1.0f));
    EXPECT_EQ(published(), nullptr);
    EXPECT_TRUE(mix.journal.isEmpty());

    auto picked = cue(Action::start, QStringLiteral("missing.wav"), 1.0f);
    // This mix looks only at the name in the URL, so the path need not exist. The URL is published
    // as it stands, not as a copy.
    picked->originalURL = QUrl::fromLocalFile(QStringLiteral("/music/picked.wav"));
    play(picked);
    ASSERT_TRUE(published());
    EXPECT_EQ(published()->url(), *picked->originalURL);
}

TEST_F(MusicCueSequencingTest, CuesWithoutATrackDoNothingAndPauseAndResumeGoToTheController)
{
    for (Action action : {Action::pause, Action::resume, Action::fade, Action::stop}) {
        bool done = false;
        auto control = cue(action, std::nullopt, 0.5f);
        // Calls apply() directly because play() passes no completion callback. The callback
        // captures a local of this loop round, so it has to run before the round ends.
        actor.apply(control, document, [&] { done = true; });
        settle();
        // Outlasts the 5 s that a stop cue without a fade time takes, in case the action does wait
        // on the clock.
        advance(6.0);
        EXPECT_TRUE(done);
    }
    EXPECT_TRUE(mix.journal.isEmpty());
    EXPECT_EQ(published(), nullptr);

    play(cue(Action::start, QStringLiteral("first.wav"), 1.0f));
    play(cue(Action::pause, std::nullopt, 1.0f));
    play(cue(Action::resume, std::nullopt, 1.0f));
    EXPECT_EQ(mix.journal, (QStringList{"start first.wav", "control pause", "control resume"}));
    EXPECT_TRUE(published());
}

TEST_F(MusicCueSequencingTest, StoppingThePresentationRampsOverAThirdOfASecondAndCallsBack)
{
    play(cue(Action::start, QStringLiteral("first.wav"), 1.0f));
    const auto track = published();
    bool stopped = false;
    actor.stop(0.3, [&] { stopped = true; });
    settle();
    // The steps fall at 0, 0.1, 0.2 and 0.3 s, so 0.45 s runs the ramp to its end and leaves time
    // for the callback.
    advance(0.45);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(published(), nullptr);
    // The first 1.0 was written by the start cue and the second by the ramp's step at time zero;
    // the other three are its steps down to silence.
    expectLevels(levelsOf(mix.trackOf(track)), {1.0, 1.0, 2.0 / 3.0, 1.0 / 3.0, 0.0});
    EXPECT_EQ(mix.journal.back(), "stop 0.3 first.wav");
}

} // namespace
