#include "app/shell/MoviePlaybackHost.h"

#include "app/model/MediaItem.h"
#include "platform/core/Log.h"

namespace vantle {

namespace {

class MoviePlaybackHostStandIn final : public MoviePlaybackHost {};

} // namespace

template <>
std::unique_ptr<MoviePlaybackHost> SharedService<MoviePlaybackHost>::makeStandIn()
{
    return std::make_unique<MoviePlaybackHostStandIn>();
}

void MoviePlaybackHost::play(const std::shared_ptr<MediaItem>& item, const std::optional<QUrl>&, std::function<void()> done)
{
    // A null item is accepted and logged with an empty name.
    logLine(QStringLiteral("MoviePlaybackHost (not running): play ") + (item ? item->filename.get() : QString()));
    if (done) done();
}

void MoviePlaybackHost::playMovie(const QUrl& url, std::function<void()> done)
{
    logLine(QStringLiteral("MoviePlaybackHost (not running): play movie ") + url.toString());
    if (done) done();
}

void MoviePlaybackHost::stop(std::function<void()> done)
{
    logLine(QStringLiteral("MoviePlaybackHost (not running): stop"));
    if (done) done();
}

} // namespace vantle
