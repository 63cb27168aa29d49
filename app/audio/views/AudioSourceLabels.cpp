#include "app/audio/views/AudioSourceLabels.h"

#include "app/audio/AudioCaptureSource.h"
#include "app/audio/AudioMovieSource.h"
#include "app/audio/AudioPlaceholderSource.h"
#include "app/audio/AvailableAudioInputDevice.h"
#include "app/audio/MusicPlaybackSource.h"

#include <QFileInfo>
#include <QUrl>

namespace vantle {

namespace {
using Kind = AudioSourceSelection::Kind;

// A capture's name is "App: Title" for a window, "Display W x H" for a display, else
// the application's name.
const QString windowSeparator = QStringLiteral(": ");
bool isDisplayName(const QString& name) { return name.startsWith(QLatin1String("Display ")); }

QString fileBaseName(const QUrl& url) { return url.isEmpty() ? QString() : QFileInfo(url.path()).completeBaseName(); }
} // namespace

QString AudioSourceLabels::name(const AudioSourceSelection& source)
{
    switch (source.kind()) {
    case Kind::device: return QStringLiteral("Mic");
    case Kind::screen: {
        const auto capture = source.screen();
        const QString stream = capture ? capture->audioSourceName() : QString();
        if (stream.contains(windowSeparator)) return QStringLiteral("Window");
        if (!stream.isEmpty() && !isDisplayName(stream)) return QStringLiteral("App");
        return QStringLiteral("Screen");
    }
    case Kind::movie: return QStringLiteral("Video");
    case Kind::music: return QStringLiteral("Music");
    case Kind::placeholder: return source.placeholder() ? source.placeholder()->name : QString();
    case Kind::none: return QStringLiteral("none");
    }
    return {};
}

QString AudioSourceLabels::details(const AudioSourceSelection& source)
{
    switch (source.kind()) {
    case Kind::device: return source.device() ? source.device()->name() : QString();
    case Kind::screen: {
        const auto capture = source.screen();
        return capture ? capture->audioSourceName() : QString();
    }
    case Kind::movie: {
        const auto movie = source.movie().wrappedReference();
        return movie ? fileBaseName(QUrl(movie->presentationIdentifier())) : QString();
    }
    case Kind::music: return source.music() ? fileBaseName(source.music()->url()) : QString();
    case Kind::placeholder: return source.placeholder() ? source.placeholder()->details : QString();
    case Kind::none: return {};
    }
    return {};
}

QString AudioSourceLabels::iconName(const AudioSourceSelection& source)
{
    switch (source.kind()) {
    case Kind::device: return QStringLiteral("mic.fill");
    case Kind::screen: return QStringLiteral("macwindow");
    case Kind::movie: return QStringLiteral("film");
    case Kind::music: return QStringLiteral("music.quarternote.3");
    case Kind::placeholder: return source.placeholder() ? source.placeholder()->icon : QString();
    case Kind::none: return QStringLiteral("exclamationmark.circle");
    }
    return {};
}

QString AudioSourceLabels::title(const AudioSourceSelection& source)
{
    if (source.kind() != Kind::screen) return name(source);
    const auto capture = source.screen();
    const QString stream = capture ? capture->audioSourceName() : QString();
    const qsizetype split = stream.indexOf(windowSeparator);
    return split < 0 ? QString() : stream.mid(split + windowSeparator.size());
}

} // namespace vantle
