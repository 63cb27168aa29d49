// What an audio router needs of a playing movie whose soundtrack goes into the mix. The
// movie source of the video sources implements it; the audio model holds it weakly and
// never includes its header (it sits above the audio model).
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace vantle {

class AudioMovieSource {
public:
    virtual ~AudioMovieSource() = default;

    virtual QString presentationIdentifier() const = 0;
    // The format of the sound the source hands over.
    virtual double sampleRate() const = 0;
    virtual unsigned channelCount() const = 0;
    // The file being played; empty when the source does not say.
    virtual QUrl currentURL() const { return {}; }
};

} // namespace vantle
