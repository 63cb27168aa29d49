/*
 * Turns the live card's text and the slide's build steps into one caption, then publishes it and
 * sends it on. A change of the card's text, a step announcement and a new card from follow() lead
 * to refreshCaption(), which asks the step source afresh, builds the caption and hands it to
 * send(). Subscriptions live on the observation object, so replacing that object cuts off the
 * previous card. Set the step source before follow(), because the announcer is connected only
 * there.
 */
#include "app/output/TeleprompterTextService.h"

#include "app/link/VeskoServer.h"
#include "app/model/Card.h"
#include "app/model/Slide.h"
#include "app/model/SlideSyntax.h"
#include "app/render/SlideRenderService.h"
#include "platform/core/Defaults.h"
#include "platform/dispatch/MainQueue.h"

#include <algorithm>

namespace vantle {

namespace {

// A card without a slide gives an empty list, so its bullet steps match nothing and no bullet gets
// marked.
QList<SlideFragment> bulletFragments(const Card& card)
{
    QList<SlideFragment> bullets;
    if (const auto& slide = card.slide.get())
        for (const SlideFragment& f : slide->fragments())
            if (f.element.kind() == SlideFragmentElement::Kind::bullet) bullets.append(f);
    return bullets;
}

} // namespace

TeleprompterTextService::TeleprompterTextService(Defaults& store, QObject* parent) : HUDService(store)
{
    setParent(parent);
}

TeleprompterTextService::TeleprompterTextService() : TeleprompterTextService(Defaults::standard()) {}

// Uninstalling here keeps HUDService::shared() from referring to a destroyed object.
TeleprompterTextService::~TeleprompterTextService() { uninstall(); }

void TeleprompterTextService::install() { HUDService::install(this); }

void TeleprompterTextService::uninstall()
{
    // A service installed after this one stays in place.
    if (&HUDService::shared() == this) HUDService::install(nullptr);
}

void TeleprompterTextService::setSlideSteps(StepsSource source, ObservableObject* announcer)
{
    // The new source is used from the next refresh on, while a new announcer is heard only after
    // the next follow().
    steps_ = std::move(source);
    announcer_ = announcer;
}

void TeleprompterTextService::followSlides(SlideRenderService& slides)
{
    // The source may outlive the renderer. The guarded pointer then reads null and the caption
    // goes on without step marks.
    QPointer<SlideRenderService> renderer(&slides);
    setSlideSteps(
        [renderer]() -> std::optional<SlideSteps> {
            if (!renderer || !renderer->hasCurrentScene()) return std::nullopt;
            SlideSteps steps;
            for (const auto& action : renderer->actionsPending()) steps.pending.push_back(action.target.id);
            for (const auto& action : renderer->actionsCompleted()) steps.completed.push_back(action.target.id);
            return steps;
        },
        &slides);
}

QStringList TeleprompterTextService::bulletTexts(const std::vector<QUuid>& steps, const QList<SlideFragment>& bullets)
{
    QStringList texts;
    for (const QUuid& id : steps) {
        const auto found = std::find_if(bullets.begin(), bullets.end(), [&](const SlideFragment& f) { return f.id == id; });
        if (found == bullets.end()) continue;
        const auto* bullet = found->element.get<SlideFragmentElement::Bullet>();
        if (!bullet) continue;
        QString text;
        // One bullet fragment can cover several lines: "Costs\n\nGains" becomes "* Costs\n*
        // Gains", with the empty piece skipped and the last newline trimmed.
        for (const QString& piece : bullet->text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            text += QStringLiteral("* ") + piece + QLatin1Char('\n');
        texts << text.trimmed();
    }
    return texts;
}

QString TeleprompterTextService::caption(const QString& text, const QList<SlideFragment>& fragments,
                                         const std::optional<SlideSteps>& steps)
{
    // Callers may pass fragments of every kind, so the filter is repeated here even though
    // refreshCaption() passes bullets only.
    QList<SlideFragment> bullets;
    for (const SlideFragment& f : fragments)
        if (f.element.kind() == SlideFragmentElement::Kind::bullet) bullets.append(f);
    // Without steps both lists stay unset: no bullet is marked, but remarks are still cut.
    std::optional<QStringList> pending;
    std::optional<QStringList> completed;
    if (steps) {
        pending = bulletTexts(steps->pending, bullets);
        completed = bulletTexts(steps->completed, bullets);
    }

    QStringList lines;
    for (const QString& line : text.trimmed().split(QLatin1Char('\n'))) {
        const auto syntax = SlideSyntax::fromLine(line);
        if (syntax && (*syntax == SlideSyntax::image || *syntax == SlideSyntax::comment)) continue;
        if (!syntax || *syntax != SlideSyntax::bullet) {
            lines << line;
            continue;
        }
        // The remark starts at the first " (". For "* Costs (pause)" the index is 7 and the head
        // is "* Costs", the form bulletTexts() produces. It is shown as "__* Costs (pause)__" when
        // completed last, "_* Costs_" when pending and "* Costs" otherwise.
        const qsizetype remark = line.indexOf(QStringLiteral(" ("));
        const QString head = remark < 0 ? line : line.left(remark);
        // Tested before the pending list, so a text found in both is marked as the one shown last.
        if (completed && !completed->isEmpty() && completed->last() == head)
            lines << QStringLiteral("__") + line + QStringLiteral("__");
        else if (pending && pending->contains(head))
            lines << QStringLiteral("_") + head + QStringLiteral("_");
        else
            lines << head;
    }
    return lines.join(QLatin1Char('\n'));
}

void TeleprompterTextService::follow(const std::shared_ptr<Card>& card, const std::shared_ptr<TarquelleDoc>& document)
{
    setLatest(card, document);
    // The card is held by its slide subscription until the next card replaces it.
    observation_ = std::make_unique<QObject>();
    // The old subscriptions have already ended, so clearing the caption is final until the next
    // follow(). The empty text is also sent to the devices.
    if (!card) {
        refreshCaption(nullptr, QString());
        return;
    }
    QObject* context = observation_.get();
    // The card's own subscriber holds it weakly: a strong hold there would keep the card
    // alive through its own subscriber list after the observation ends.
    std::weak_ptr<Card> weakCard = card;
    card->sinkText(context, [this, weakCard](const QString& text) {
        if (const auto live = weakCard.lock()) refreshCaption(live, text);
    });
    if (announcer_) {
        QPointer<TeleprompterTextService> self(this);
        // The queued refresh can run after the card was replaced or the service destroyed. The
        // context's pointer is null by then, which keeps an old card from overwriting the new
        // caption.
        QPointer<QObject> alive(context);
        connect(announcer_.data(), &ObservableObject::willChange, context, [self, alive, card] {
            // Announced before the change: look once it has happened.
            MainQueue::async([self, alive, card] {
                if (self && alive) self->refreshCaption(card, card->text());
            });
        });
    }
    // The first caption is made directly, without waiting for a change of text or steps.
    refreshCaption(card, card->text());
}

void TeleprompterTextService::refreshCaption(const std::shared_ptr<Card>& card, const QString& text)
{
    // Steps are read at each refresh, so a text change also picks up the current bullet progress.
    const std::optional<SlideSteps> steps = steps_ ? steps_() : std::nullopt;
    const QString value = card ? caption(text, bulletFragments(*card), steps) : QString();
    captionText.set(value);
    send(value);
}

void TeleprompterTextService::send(const QString& caption)
{
    if (sender_) {
        sender_(caption);
        return;
    }
    VeskoServer::shared().sendTeleprompterText(caption);
    if (drawingApp_) drawingApp_(caption);
}

} // namespace vantle
