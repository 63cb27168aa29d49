#include "app/shell/MoviePlaybackHost.h"

#include "app/model/MediaItem.h"
#include "app/shell/ServiceSlot.h"
#include "platform/core/Log.h"

namespace vantle {

namespace {

ServiceSlot<MoviePlaybackHost>& slot()
{
    static ServiceSlot<MoviePlaybackHost> instance;
    return instance;
}

} // namespace

MoviePlaybackHost& MoviePlaybackHost::shared()
{
    struct StandIn final : MoviePlaybackHost {};
    static StandIn standIn;
    return slot().get(standIn);
}

void MoviePlaybackHost::install(MoviePlaybackHost* host) { slot().install(host); }

void MoviePlaybackHost::play(const std::shared_ptr<MediaItem>& item, const std::optional<QUrl>&, std::function<void()> done)
{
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
