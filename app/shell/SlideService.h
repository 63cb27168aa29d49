// What presentation control asks of the slide renderer: which slide is live, and the
// builds of the live slide. The slide renderer installs itself as the shared instance
// when it starts; until then a stand-in logs each request.
#pragma once

#include "platform/core/SharedService.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace vantle {

class Slide;
class TarquelleDoc;

class SlideService : public SharedService<SlideService> {
public:
    virtual ~SlideService() = default;

    // Makes `slide` the live slide of `document`, or with `ephemeral` the temporary slide
    // shown over it.
    virtual void present(const std::shared_ptr<Slide>& slide, const std::shared_ptr<TarquelleDoc>& document,
                         bool ephemeral) = 0;
    // Whether a slide is live (shown). Nothing is live until the slide renderer says so.
    virtual bool hasSlide() const { return false; }
    // Whether the live slide is a picture shown full screen.
    virtual bool showsFullScreenImage() const { return false; }
    // The slide presented last; none until the slide renderer presents one.
    virtual std::shared_ptr<Slide> liveSlide() const { return nullptr; }
    // Fades every slide out; afterwards there is no live slide.
    virtual void clearSlides() = 0;
    // Whether the live slide has a build left to play (step +1) or to take back (any
    // other step); false without a live slide.
    virtual bool hasPendingAction(int step) const = 0;
    // Plays the next build (step +1) or takes the last one back; nothing without a live slide.
    virtual void performAction(int step) = 0;
    // The description of the live slide's next build step to play, while one is pending.
    virtual std::optional<QString> pendingStepDescription() const { return std::nullopt; }
    // The temporary slide to present with `ephemeral`: the one already shown, updated
    // with whichever of text and picture is given, or a new full-screen slide of them.
    // The stand-in always makes a new one.
    virtual std::shared_ptr<Slide> makeEphemeralSlide(const std::optional<QString>& text,
                                                      const std::optional<QUrl>& imageURL);
};

template <>
std::unique_ptr<SlideService> SharedService<SlideService>::makeStandIn();

} // namespace vantle
