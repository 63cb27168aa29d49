#include "app/audio/MusicActor.h"

#include "app/model/MusicControl.h"
#include "platform/core/Log.h"

namespace vantle {

namespace {

class LoggingMusicActor final : public MusicActor {
public:
    void apply(const std::shared_ptr<MusicControl>& control, const std::shared_ptr<TarquelleDoc>&,
               std::function<void()> done) override
    {
        logLine(QStringLiteral("MusicActor (not running): apply %1 %2")
                    .arg(control ? control->actionName() : QStringLiteral("nil"),
                         control ? control->fileName.get().value_or(QString()) : QString()));
        if (done) done();
    }
    void stop(double fadeTime, std::function<void()> done) override
    {
        logLine(QStringLiteral("MusicActor (not running): stop, fade %1 s").arg(fadeTime));
        if (done) done();
    }
};

} // namespace

template <>
std::unique_ptr<MusicActor> SharedService<MusicActor>::makeStandIn()
{
    return std::make_unique<LoggingMusicActor>();
}

} // namespace vantle
