/*
 * Supplies the service used until a real renderer is installed: presenting, clearing and stepping
 * only write log lines, and no slide ever becomes live. Temporary slides are still built for real,
 * so callers get a usable object either way.
 */
#include "app/shell/SlideService.h"

#include "app/model/Slide.h"
#include "platform/core/Log.h"

namespace vantle {

namespace {

class LoggingSlideService final : public SlideService {
public:
    void present(const std::shared_ptr<Slide>& slide, const std::shared_ptr<TarquelleDoc>&, bool ephemeral) override
    {
        // A null slide is accepted and logged as "nil".
        logLine(QStringLiteral("SlideService (not running): present %1slide %2")
                    .arg(ephemeral ? QStringLiteral("temporary ") : QString(),
                         slide ? slide->id().toString(QUuid::WithoutBraces).toUpper() : QStringLiteral("nil")));
    }
    void clearSlides() override { logLine(QStringLiteral("SlideService (not running): clear slides")); }
    bool hasPendingAction(int) const override { return false; }
    void performAction(int step) override
    {
        logLine(QStringLiteral("SlideService (not running): perform action %1").arg(step));
    }
};

} // namespace

std::shared_ptr<Slide> SlideService::makeEphemeralSlide(const std::optional<QString>& text,
                                                        const std::optional<QUrl>& imageURL)
{
    // A picture takes precedence: given both, the text is not used. Given neither, the slide has
    // empty text.
    if (imageURL)
        return std::make_shared<Slide>(QString(), std::nullopt, *imageURL, std::nullopt, SlideLayout::fullScreenEphemeral,
                                       std::nullopt);
    return std::make_shared<Slide>(text.value_or(QString()), std::nullopt, std::nullopt, std::nullopt,
                                   SlideLayout::fullScreenEphemeral, std::nullopt);
}

// The header declares this specialization so that every user of the shared service links to this
// definition.
template <>
std::unique_ptr<SlideService> SharedService<SlideService>::makeStandIn()
{
    return std::make_unique<LoggingSlideService>();
}

} // namespace vantle
