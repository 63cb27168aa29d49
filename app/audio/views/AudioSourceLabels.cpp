#include "app/audio/views/AudioSourceLabels.h"

#include "app/audio/AudioCaptureSource.h"

namespace vantle {

QString AudioSourceLabels::title(const AudioSourceSelection& source)
{
    if (source.kind() != AudioSourceSelection::Kind::screen) return source.name();
    const auto capture = source.screen();
    if (!capture || capture->captured() != AudioCaptureSource::Captured::window) return {};
    // A window capture is named "App: Title" ("App: " for a window without a title).
    static const QString separator = QStringLiteral(": ");
    const QString stream = capture->audioSourceName();
    const qsizetype split = stream.indexOf(separator);
    return split < 0 ? QString() : stream.mid(split + separator.size());
}

} // namespace vantle
