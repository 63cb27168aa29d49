/*
 * Compares a document's encoded script and configuration with a kept snapshot whenever an object
 * it listens to announces a change. A round of listening consists of connections to those objects
 * and sinks on their unstored members, the sinks tied to one context object. An unstored member's
 * sink marks its object, and the announcement that follows uses up the mark instead of comparing.
 * A round ends with a new one when the forms are equal, or with the edited signal when they
 * differ.
 */
#include "app/model/DocumentEditWatch.h"

#include "app/model/Card.h"
#include "app/model/GeneratedCardContent.h"
#include "app/model/MediaItem.h"
#include "app/model/MusicControl.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/SlideDesign.h"
#include "app/model/TarquelleDoc.h"
#include "app/model/Trigger.h"
#include "app/model/Triggerable.h"

namespace vantle {

DocumentEditWatch::DocumentEditWatch(const std::shared_ptr<TarquelleDoc>& document, QObject* parent)
    : QObject(parent), document_(document)
{
    reset();
}

DocumentEditWatch::~DocumentEditWatch() { stopListening(); }

void DocumentEditWatch::reset()
{
    // With the document gone only this flag is cleared, and the old snapshot stays.
    edited_ = false;
    const auto document = document_.lock();
    if (!document) return;
    script_ = document->encodedScript();
    configuration_ = document->encodedConfiguration();
    listen();
}

void DocumentEditWatch::stopListening()
{
    for (const auto& connection : connections_) disconnect(connection);
    connections_.clear();
    // Deleted later: one of its sinks may be running.
    if (sinkContext_) sinkContext_->deleteLater();
    sinkContext_ = nullptr;
    // A mark left over from this round would otherwise swallow a real change in the next one.
    unstoredChange_.clear();
}

std::function<void()> DocumentEditWatch::unstored(const ObservableObject* object)
{
    // The context is captured at creation as a guarded pointer. After a round ends, its context
    // lives on until the deferred deletion, so a late sink is recognised by comparing with the
    // current context and leaves no mark.
    return [this, object, context = sinkContext_] {
        if (context && context == sinkContext_) unstoredChange_.insert(object);
    };
}

template <typename Member>
void DocumentEditWatch::ignore(const ObservableObject* object, Member& member)
{
    member.sink(sinkContext_, [mark = unstored(object)](const auto&) { mark(); });
}

void DocumentEditWatch::observe(ObservableObject* object)
{
    if (!object) return;
    // The connections are kept so that stopListening can cut them; without that, each new round
    // would add a second connection to the same object.
    connections_.push_back(connect(object, &ObservableObject::changed, this, [this, object] { changed(object); }));
}

// Every object whose published members are stored, as they are now. A change of the
// structure (a card added, a slide replaced) is itself a change of a listened object,
// after which the listening follows the new structure.
void DocumentEditWatch::listen()
{
    // Starting from nothing also drops objects that have left the document, such as a replaced
    // slide.
    stopListening();
    const auto document = document_.lock();
    if (!document) return;
    sinkContext_ = new QObject(this);

    const auto& configuration = document->configuration();
    observe(configuration.get());
    if (configuration) observe(configuration->slideDesign.get().get());

    Script* script = document->script().get();
    observe(script);
    if (!script) return;
    ignore(script, script->currentCardId);
    script->sinkHasSlides(sinkContext_, [mark = unstored(script)](bool) { mark(); });
    for (const auto& card : script->cards()) {
        observe(card.get());
        if (const auto& slide = card->slide.get()) {
            observe(slide.get());
            ignore(slide.get(), slide->previewURL);
            if (const auto& item = slide->mediaItem.get()) {
                observe(item.get());
                ignore(item.get(), item->uiImage);
                ignore(item.get(), item->videoMetadata);
                ignore(item.get(), item->trimming);
            }
        }
        if (const auto& music = card->musicControl.get()) observe(music.get());
        if (const auto& generated = card->generatedContent.get()) {
            observe(generated.get());
            ignore(generated.get(), generated->promptingUser);
        }
        if (const auto& triggers = card->triggers.get())
            for (const Trigger& trigger : *triggers) observe(trigger.triggerable().get());
    }
}

void DocumentEditWatch::changed(const ObservableObject* object)
{
    // One mark excuses one announcement, and returning here saves encoding the whole document for
    // it.
    if (unstoredChange_.remove(object)) return;
    const auto document = document_.lock();
    if (!document) return;
    if (document->encodedConfiguration() == configuration_ && document->encodedScript() == script_) {
        // Equal forms can still hide new objects, for instance a slide replaced by one that
        // encodes the same, so the listening is rebuilt.
        listen();
        return;
    }
    // Listening stops before the signal because a receiver may call reset(), and stopping
    // afterwards would end the round that reset had just begun.
    stopListening();
    edited_ = true;
    emit edited();
}

} // namespace vantle
