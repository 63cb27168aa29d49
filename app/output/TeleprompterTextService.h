// The teleprompter text of the live card: the card's text without image and comment
// lines, with the slide's bullet progress marked in it (the bullet shown last "__strong__"
// with its remark, the bullets still to come "_emphasised_", the others plain, every
// bullet but the last shown without the " (remark)" that follows it). It follows the
// live card's text and the slide's build steps, and mirrors every new caption to the
// companion devices. Main thread.
#pragma once

#include "app/model/SlideFragment.h"
#include "app/shell/HUDService.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class Defaults;
class SlideRenderService;

class TeleprompterTextService : public HUDService {
    Q_OBJECT
public:
    // The live slide's build steps, by the id of the fragment each one shows.
    struct SlideSteps {
        std::vector<QUuid> pending;
        std::vector<QUuid> completed;
    };
    // The live slide's steps now; none while no slide scene exists.
    using StepsSource = std::function<std::optional<SlideSteps>()>;
    // Hands a caption on to a companion device.
    using CaptionSender = std::function<void(const QString& caption)>;

    explicit TeleprompterTextService(Defaults& store, QObject* parent = nullptr);
    TeleprompterTextService();
    // Gives the shared instance back to the stand-in when it is still this service.
    ~TeleprompterTextService() override;

    // Becomes (or stops being) HUDService::shared().
    void install();
    void uninstall();

    // The build steps come from the slide renderer, which announces each change of its
    // steps before it happens; the refresh runs on the main queue after it.
    void followSlides(SlideRenderService& slides);
    // The same from any source; `announcer` may be nullptr.
    void setSlideSteps(StepsSource source, ObservableObject* announcer);
    // Every caption goes to the webcam-app cameras of the shared companion server, then
    // to `drawingApp` when one is set.
    void setDrawingAppSender(CaptionSender drawingApp) { drawingApp_ = std::move(drawingApp); }
    // Replaces all the sending above (tests).
    void setCaptionSender(CaptionSender sender) { sender_ = std::move(sender); }

    // Makes `card` the live card of the teleprompter.
    void follow(const std::shared_ptr<Card>& card, const std::shared_ptr<TarquelleDoc>& document) override;

    // The caption of `text` for these bullet fragments and steps.
    static QString caption(const QString& text, const QList<SlideFragment>& fragments,
                           const std::optional<SlideSteps>& steps);
    // The "* "-prefixed text of each step's bullet, in step order; steps without a
    // bullet fragment are skipped.
    static QStringList bulletTexts(const std::vector<QUuid>& steps, const QList<SlideFragment>& bullets);

private:
    void refreshCaption(const std::shared_ptr<Card>& card, const QString& text);
    void send(const QString& caption);

    StepsSource steps_;
    QPointer<ObservableObject> announcer_;
    // Owns this card's subscriptions: replacing it ends them.
    std::unique_ptr<QObject> observation_;
    CaptionSender sender_;
    CaptionSender drawingApp_;
};

} // namespace vantle
