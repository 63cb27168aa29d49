// The audio source selection: identity, equality and hashing by identifier, the short
// name, detail line and symbol of each kind, a released movie's neutral answers, and the
// microphone's stored delay (0 for any other source, whatever is stored).
#include "app/audio/AudioSourceSelection.h"

#include "app/audio/AudioCaptureSource.h"
#include "app/audio/AudioMovieSource.h"
#include "app/audio/AudioPlaceholderSource.h"
#include "app/audio/AvailableAudioInputDevice.h"
#include "app/audio/engine/AEAudioDevice.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"

#include <QSet>

#include <gtest/gtest.h>

#include <unordered_set>

namespace vantle {
namespace {

// Only the URL varies. The presentation identifier "movie-1" never appears in the expected
// results, since a movie selection is identified as "Video".
class Movie final : public AudioMovieSource {
public:
    explicit Movie(QUrl url) : url_(std::move(url)) {}
    QString presentationIdentifier() const override { return QStringLiteral("movie-1"); }
    double sampleRate() const override { return 48000; }
    unsigned channelCount() const override { return 2; }
    QUrl currentURL() const override { return url_; }

private:
    QUrl url_;
};

// The name doubles as the channel identifier, so rename() changes both at once. That lets a test
// tell an identity saved at selection time from one read later.
class Capture final : public AudioCaptureSource {
public:
    Capture(QString name, Captured captured, QString application)
        : name_(std::move(name)), captured_(captured), application_(std::move(application))
    {
    }
    QString audioSourceName() const override { return name_; }
    QString audioChannelIdentifier() const override { return name_; }
    Captured captured() const override { return captured_; }
    QString applicationIdentifier() const override { return application_; }
    bool capturesAudio() const override { return true; }
    // The sink is dropped because these tests only ask selections for their texts and identity; no
    // sound is passed on.
    void setAudioSink(AudioSink) override {}
    void rename(QString name) { name_ = std::move(name); }

private:
    QString name_;
    Captured captured_;
    QString application_;
};

// Only the id varies; name, detail line and symbol are the same for every placeholder, so two of
// them can differ in nothing but their identifier.
std::shared_ptr<const AudioPlaceholderSource> placeholder(const QString& id)
{
    return std::make_shared<const AudioPlaceholderSource>(
        AudioPlaceholderSource{id, QStringLiteral("Guest"), QStringLiteral("Not connected"), QStringLiteral("person")});
}

TEST(AudioSourceSelection, EqualityAndHashingFollowTheIdentifier)
{
    auto first = std::make_shared<Movie>(QUrl::fromLocalFile(QStringLiteral("/films/intro.mov")));
    auto second = std::make_shared<Movie>(QUrl::fromLocalFile(QStringLiteral("/films/outro.mp4")));
    const auto a = AudioSourceSelection::movie(first), b = AudioSourceSelection::movie(second);
    EXPECT_EQ(a.id(), QStringLiteral("Video"));
    EXPECT_TRUE(a == b) << "two movies are one source";
    // Equal selections must hash alike, or a set could keep both. Qt containers use qHash and the
    // standard ones std::hash, so each is checked on its own.
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_EQ(std::hash<AudioSourceSelection>()(a), std::hash<AudioSourceSelection>()(b));

    // A placeholder whose id happens to read "Video" is the same source too; "none" is not.
    EXPECT_TRUE(a == AudioSourceSelection::placeholder(placeholder(QStringLiteral("Video"))));
    EXPECT_FALSE(a == AudioSourceSelection::none());
    // The kind of source plays no part in the comparison: "none" has the identifier "none", and a
    // placeholder with that text equals it.
    EXPECT_TRUE(AudioSourceSelection::placeholder(placeholder(QStringLiteral("none"))) == AudioSourceSelection::none());
    const QSet<AudioSourceSelection> set{a, b, AudioSourceSelection::none(),
                                         AudioSourceSelection::placeholder(placeholder(QStringLiteral("p")))};
    // Four selections go in, but both movies have the identifier "Video", so what remains is
    // "Video", "none" and "p".
    EXPECT_EQ(set.size(), 3);
    const std::unordered_set<AudioSourceSelection> standard{a, b};
    EXPECT_EQ(standard.size(), 1u);
}

TEST(AudioSourceSelection, EachKindNamesItselfAndAReleasedMovieGivesNeutralAnswers)
{
    // The name has two dots to show that only the last suffix is cut: "intro.take2.mov" is
    // described as "intro.take2".
    auto movie = std::make_shared<Movie>(QUrl::fromLocalFile(QStringLiteral("/films/intro.take2.mov")));
    // The selection does not keep the movie alive; the test's own pointer does, until it is reset
    // further down.
    const auto film = AudioSourceSelection::movie(movie);
    const auto guest = AudioSourceSelection::placeholder(placeholder(QStringLiteral("guest-1")));
    struct Case {
        AudioSourceSelection selection;
        const char* id;
        const char* name;
        const char* details;
        const char* icon;
    };
    const Case cases[] = {
        {film, "Video", "Video", "intro.take2", "film"},
        {guest, "guest-1", "Guest", "Not connected", "person"},
        {AudioSourceSelection::none(), "none", "none", "", "exclamationmark.circle"},
        // A music selection made before there is a player has no file to name.
        {AudioSourceSelection::music(nullptr), "music", "Music", "", "music.quarternote.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.selection.id(), QString::fromLatin1(c.id));
        EXPECT_EQ(c.selection.name(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.selection.details(), QString::fromLatin1(c.details));
        EXPECT_EQ(c.selection.iconName(), QString::fromLatin1(c.icon));
    }
    // Comes after the loop, which still needs the file name. Without the movie there is no URL to
    // read, so the detail line turns empty, while the identifier, name and symbol do not depend on
    // it.
    movie.reset();
    EXPECT_EQ(film.id(), QStringLiteral("Video"));
    EXPECT_EQ(film.name(), QStringLiteral("Video"));
    EXPECT_EQ(film.details(), QString());
    EXPECT_EQ(film.iconName(), QStringLiteral("film"));
}

TEST(AudioSourceSelection, ACaptureIsNamedByWhatItCaptures)
{
    using Captured = AudioCaptureSource::Captured;
    struct Case {
        Captured captured;
        const char* application;
        const char* name;
    };
    // Name and identity come from different places: the kind of capture gives "Screen", "App" or
    // "Window", while the capture's own name, "1920x1080" in every row, gives the identifier and
    // the detail line. The display row has no application, so an empty identifier is expected
    // back.
    const Case cases[] = {{Captured::display, "", "Screen"},
                          {Captured::application, "org.example.Editor", "App"},
                          {Captured::window, "org.example.Browser", "Window"}};
    for (const Case& c : cases) {
        auto capture = std::make_shared<Capture>(QStringLiteral("1920x1080"), c.captured, QString::fromLatin1(c.application));
        const auto selection = AudioSourceSelection::screen(capture);
        EXPECT_EQ(selection.name(), QString::fromLatin1(c.name));
        EXPECT_EQ(selection.id(), QStringLiteral("1920x1080"));
        EXPECT_EQ(selection.details(), QStringLiteral("1920x1080"));
        EXPECT_EQ(selection.applicationIdentifier(), QString::fromLatin1(c.application));
        EXPECT_EQ(selection.iconName(), QStringLiteral("macwindow"));
    }
    // A window whose title changes is described by its new name; the identity stays the
    // one it was selected by, and so does the description once the capture is gone.
    auto window = std::make_shared<Capture>(QStringLiteral("Editor: draft"), Captured::window, QString());
    // The identifier is fixed at this point as "Editor: draft". The rename below changes what the
    // capture itself reports, yet the selection must keep the old text, or it would stop matching
    // equal selections and its place in a hashed set.
    const auto selected = AudioSourceSelection::screen(window);
    window->rename(QStringLiteral("Editor: final"));
    EXPECT_EQ(selected.details(), QStringLiteral("Editor: final"));
    EXPECT_EQ(selected.id(), QStringLiteral("Editor: draft"));
    // The test holds the only lasting reference, so this ends the capture. The detail line then
    // goes back from "Editor: final" to the text saved at selection.
    window.reset();
    EXPECT_EQ(selected.details(), QStringLiteral("Editor: draft"));

    // Two displays of one size are one source.
    auto left = std::make_shared<Capture>(QStringLiteral("1920x1080"), Captured::display, QString());
    auto right = std::make_shared<Capture>(QStringLiteral("1920x1080"), Captured::display, QString());
    // The two captures are separate objects, but only the identifier is compared, and here it is
    // the size text for both.
    EXPECT_TRUE(AudioSourceSelection::screen(left) == AudioSourceSelection::screen(right));
}

TEST(AudioSourceSelection, OnlyAMicrophoneHasAStoredDelay)
{
    Defaults::standard().remove(AvailableAudioInputDevice::delayKey(QStringLiteral("guest-1")));
    // A value other than 0 is stored so that the 0 expected below shows the key was passed over,
    // not that it was missing.
    Defaults::standard().setValue(AvailableAudioInputDevice::delayKey(QStringLiteral("guest-1")), 120);
    EXPECT_EQ(AudioSourceSelection::placeholder(placeholder(QStringLiteral("guest-1"))).delayInMilliseconds(), 0)
        << "a key of the same text does not count for a placeholder";
    EXPECT_EQ(AudioSourceSelection::none().delayInMilliseconds(), 0);
    // The defaults outlive the test, so the key is removed again. The checks above are EXPECTs,
    // which do not end the test, so a failed one still leads here.
    Defaults::standard().remove(AvailableAudioInputDevice::delayKey(QStringLiteral("guest-1")));
}

} // namespace
} // namespace vantle
