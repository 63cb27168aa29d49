/*
 * Keeps a column of lozenges in step with what a card, its slide and a running import hold, with
 * the add button at the bottom. Signals from the script, card, slide and text delegate lead to
 * reconcile, which lists the wanted lozenges by key, reuses widgets whose key is unchanged, makes
 * the others and retires those left over. The card's signal passes through followSlide first,
 * since the card may have got another slide. The entries are the record of what is shown, in order
 * from the top.
 */
#include "app/editor/cards/StudioEditZoneTriggersRow.h"

#include "app/editor/cards/BackgroundImageButton.h"
#include "app/editor/cards/InlineCardImageButton.h"
#include "app/editor/cards/PopoverLozengeButton.h"
#include "app/control/OBSWebSocketClient.h"
#include "app/control/views/EcammSceneSelector.h"
#include "app/control/views/OBSSceneSelector.h"
#include "app/editor/cards/CardAddButton.h"
#include "app/editor/cards/CardEditorViewMakers.h"
#include "app/editor/cards/CardTriggersGroup.h"
#include "app/editor/cards/DemoModeToggle.h"
#include "app/editor/cards/EnclosingWindowState.h"
#include "app/editor/inspector/IngestionProgressView.h"
#include "app/editor/inspector/MediaIngestion.h"
#include "app/editor/window/TextEditorNavigationDelegate.h"
#include "app/editor/cards/MediaItemButton.h"
#include "app/editor/cards/MusicButton.h"
#include "app/editor/cards/SharedCameraCardSelector.h"
#include "app/editor/cards/SharedSourceCardSelector.h"
#include "app/model/Card.h"
#include "app/model/GeneratedCardContent.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/shell/EcammClient.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Presentation.h"
#include "app/shell/Settings.h"
#include "app/sources/VideoSources.h"

#include <QVBoxLayout>

namespace vantle {

namespace {

const QString backgroundKey = QStringLiteral("background");
const QString mediaKey = QStringLiteral("media");
const QString sourceKey = QStringLiteral("source");
const QString demoKey = QStringLiteral("demo");
const QString triggersKey = QStringLiteral("triggers");
const QString musicKey = QStringLiteral("music");
const QString cameraKey = QStringLiteral("camera");
const QString obsKey = QStringLiteral("obs");
const QString ecammKey = QStringLiteral("ecamm");
// This prefix and the import one are completed with an object's address, so the key changes when
// another object takes its place.
const QString generatedKey = QStringLiteral("generated:");
const QString importKey = QStringLiteral("import:");

template <typename Field>
bool anyCardSets(const Script& script, Field field)
{
    for (const auto& card : script.cards())
        if ((card.get()->*field).get()) return true;
    return false;
}

// The camera picker needs the program's video sources; a host without them shows none.
VideoSources* videoSources() { return dynamic_cast<VideoSources*>(VideoSourcesState::installed()); }
const QString imagePrefix = QStringLiteral("image:");

} // namespace

StudioEditZoneTriggersRow::StudioEditZoneTriggersRow(std::shared_ptr<TarquelleDoc> doc, UndoManager* undoManager,
                                                     OBSWebSocketClient* obs, QWidget* parent)
    : CardEditZoneView(parent), doc_(std::move(doc)), undoManager_(undoManager), obs_(obs),
      column_(new QVBoxLayout(this)),
      addButton_(new CardAddButton(
          doc_, undoManager,
          [this]() -> std::optional<EditedCard> { return editedCard_ ? std::optional(editedCard_()) : std::nullopt; },
          this))
{
    // Scene pickers show on every row once any card of the script names a scene.
    scriptChanged_ = connect(doc_->script().get(), &ObservableObject::changed, this, [this] { reconcile(); });
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(4);
    column_->setAlignment(Qt::AlignTop | Qt::AlignRight);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    column_->addWidget(addButton_, 0, Qt::AlignRight);
}

// Widgets are never carried from one card to the next, even when their keys agree, because they
// were made for the old card. Clearing the entries before followSlide makes reconcile build all of
// them anew. A null card leaves just the add button.
void StudioEditZoneTriggersRow::setCard(std::shared_ptr<Card> card)
{
    if (card == card_) return;
    disconnect(cardChanged_);
    card_ = std::move(card);
    addButton_->setCard(card_);
    for (const Entry& entry : entries_) {
        entry.widget->hide();
        entry.widget->deleteLater();
    }
    entries_.clear();
    if (card_) cardChanged_ = connect(card_.get(), &ObservableObject::changed, this, [this] { followSlide(); });
    // The delegate is settled first so that the reconcile at the end of followSlide already sees
    // the new card's import. Its result can be ignored here because that reconcile runs in either
    // case.
    followDelegate();
    followSlide();
}

void StudioEditZoneTriggersRow::showEvent(QShowEvent* event)
{
    CardEditZoneView::showEvent(event);
    // A row made before it joined its window finds the card's delegate now.
    if (followDelegate()) reconcile();
}

// Returns true only when the delegate is a different one from before, which tells showEvent
// whether a reconcile is due. Without a card or an enclosing window state the delegate becomes
// null, and the row shows no import.
bool StudioEditZoneTriggersRow::followDelegate()
{
    TextEditorNavigationDelegate* delegate = nullptr;
    if (card_)
        if (DocumentWindowState* state = enclosingWindowState(this))
            delegate = TextEditorNavigationDelegate::of(*state, card_);
    if (delegate == delegate_) return false;
    disconnect(delegateChanged_);
    delegate_ = delegate;
    // The delegate also changes with every move of the caret: only a new import counts.
    if (delegate_)
        delegateChanged_ = connect(delegate_, &ObservableObject::changed, this, [this] {
            if (shownIngestion().get() != ingestionShown_) reconcile();
        });
    return true;
}

std::shared_ptr<MediaIngestion> StudioEditZoneTriggersRow::shownIngestion() const
{
    return delegate_ ? delegate_->mediaIngestion.get() : nullptr;
}

// The slide connection moves only when the card has another slide object. The reconcile runs
// regardless, because the card's signal may stand for any of its other properties, such as the
// demo mode or the music.
void StudioEditZoneTriggersRow::followSlide()
{
    std::shared_ptr<Slide> slide = card_ ? card_->slide.get() : nullptr;
    if (slide != slide_) {
        disconnect(slideChanged_);
        slide_ = std::move(slide);
        if (slide_) slideChanged_ = connect(slide_.get(), &ObservableObject::changed, this, [this] { reconcile(); });
    }
    reconcile();
}

QList<QWidget*> StudioEditZoneTriggersRow::lozenges() const
{
    QList<QWidget*> shown;
    for (const Entry& entry : entries_) shown.append(entry.widget);
    return shown;
}

// Relies on reconcile having checked what a key needs: the camera key is listed only when video
// sources exist, the OBS key only with a client, and the import key only with a delegate that has
// an import. A key that matches none of the tests is an image line, the one case that uses the
// file name.
QWidget* StudioEditZoneTriggersRow::make(const QString& key, const QString& filename)
{
    if (key == backgroundKey) return new BackgroundImageButton(doc_, card_, slide_, undoManager_, this);
    if (key == mediaKey) return new MediaItemButton(doc_, card_, slide_, this);
    if (key == sourceKey) return new SharedSourceCardSelector(card_, undoManager_, this);
    if (key == demoKey) return new DemoModeToggle(card_, undoManager_, this);
    if (key == triggersKey) return new CardTriggersGroup(card_, undoManager_, this);
    if (key == musicKey) return new MusicButton(doc_, card_, card_->musicControl.get(), this);
    if (key == cameraKey)
        return new SharedCameraCardSelector(card_, doc_, Presentation::shared(), *videoSources(), Settings::shared(),
                                            undoManager_, this);
    if (key == obsKey) return new OBSSceneSelector(obs_.data(), doc_->script(), card_, this);
    if (key == ecammKey) return new EcammSceneSelector(EcammClient::shared(), doc_, card_, isCurrentCard(), this);
    if (key.startsWith(importKey)) return new IngestionProgressView(shownIngestion(), delegate_->ingestion(), this);
    if (key.startsWith(generatedKey)) {
        QWidget* button = CardEditorViewMakers::installed().generatedImageButton(doc_, card_, undoManager_, this);
        // The maker may return null. An empty widget then stands in, so that the entry still has a
        // widget to lay out, show and later delete.
        return button ? button : new QWidget(this);
    }
    return new InlineCardImageButton(doc_, card_, filename, undoManager_, this);
}

bool StudioEditZoneTriggersRow::isCurrentCard() const
{
    const auto current = doc_->script()->findCurrentCard(doc_->script()->cards());
    return current && card_ && current->id() == card_->id();
}

// Brings a reused widget up to date, or returns false when it has to be replaced. The background,
// media and music buttons are bound to the slide or music control they were made with, so another
// object there calls for a new button. Types not named here, such as the inline image buttons, are
// kept as they are.
bool StudioEditZoneTriggersRow::refreshKept(QWidget* widget)
{
    if (auto* background = qobject_cast<BackgroundImageButton*>(widget)) {
        if (background->slide() != slide_) return false;
        background->refresh();
    } else if (auto* media = qobject_cast<MediaItemButton*>(widget)) {
        if (media->slide() != slide_) return false;
        media->refresh();
    } else if (auto* music = qobject_cast<MusicButton*>(widget)) {
        return music->musicControl() == card_->musicControl.get();
    } else if (auto* source = qobject_cast<SharedSourceCardSelector*>(widget)) {
        source->refresh();
    } else if (auto* demo = qobject_cast<DemoModeToggle*>(widget)) {
        demo->refresh();
    } else if (auto* triggers = qobject_cast<CardTriggersGroup*>(widget)) {
        triggers->refresh();
    } else if (auto* ecamm = qobject_cast<EcammSceneSelector*>(widget)) {
        ecamm->setHighlighted(isCurrentCard());
    }
    return true;
}

// For example, if the row shows source and demo and the demo mode is switched off, only source is
// wanted: its widget is taken over and refreshed, while the demo toggle is left in the old entries
// and retired.
void StudioEditZoneTriggersRow::reconcile()
{
    // The wanted lozenges, keyed so that a lozenge that stays is the same widget: image
    // lines by name and occurrence (fragment ids are new on every derivation).
    std::vector<std::pair<QString, QString>> wanted;
    // Recorded before the keys are built, because the import key below uses it and the delegate's
    // handler compares against it to skip changes that bring no new import.
    ingestionShown_ = card_ ? shownIngestion().get() : nullptr;
    if (slide_) {
        QHash<QString, int> seen;
        for (const Slide::Fragment& fragment : slide_->fragments()) {
            const auto* image = fragment.element.get<SlideFragmentElement::Image>();
            if (!image) continue;
            // The count is kept per file name. Two lines naming "a.png" give "image:0/a.png" and
            // "image:1/a.png", and one naming "b.png" between them gives "image:0/b.png".
            // Inserting a line with another name therefore changes no existing key.
            const int occurrence = seen[image->filename]++;
            wanted.emplace_back(imagePrefix + QString::number(occurrence) + u'/' + image->filename, image->filename);
        }
        if (slide_->backgroundImageFilename.get()) wanted.emplace_back(backgroundKey, QString());
        if (slide_->mediaItem.get()) wanted.emplace_back(mediaKey, QString());
    }
    if (card_) {
        if (card_->sharedSourceName.get()) wanted.emplace_back(sourceKey, QString());
        if (card_->demoMode.get()) wanted.emplace_back(demoKey, QString());
        if (card_->triggers.get()) wanted.emplace_back(triggersKey, QString());
        if (card_->musicControl.get()) wanted.emplace_back(musicKey, QString());
        if (card_->cameraSourceName.get() && videoSources()) wanted.emplace_back(cameraKey, QString());
        // The whole script is asked, not just this card, so a card without a scene still gets a
        // picker to choose one. The same holds for the Ecamm picker.
        if (obs_ && anyCardSets(*doc_->script(), &Card::obsSceneName)) wanted.emplace_back(obsKey, QString());
        if (anyCardSets(*doc_->script(), &Card::ecammSceneUUID)) wanted.emplace_back(ecammKey, QString());
        // One view per import: a new import replaces the view of the one before.
        if (ingestionShown_) wanted.emplace_back(importKey + QString::number(quintptr(ingestionShown_), 16), QString());
        // One control per generated content: new content gets a new control (and client).
        const auto& generated = card_->generatedContent.get();
        if (generated && generated->imagePrompt && CardEditorViewMakers::installed().generatedImageButton)
            wanted.emplace_back(generatedKey + QString::number(quintptr(generated.get()), 16), QString());
    }

    std::vector<Entry> next;
    for (const auto& want : wanted) {
        const auto& [key, filename] = want;
        auto kept = std::find_if(entries_.begin(), entries_.end(),
                                 [&want](const Entry& e) { return e.widget && e.key == want.first; });
        // Taking the widget out leaves null in the old entry. The search skips such entries, and
        // whatever is not null after the loop is no longer wanted.
        QWidget* widget = kept != entries_.end() ? std::exchange(kept->widget, nullptr) : nullptr;
        if (widget && !refreshKept(widget)) {
            // The refused widget goes back under an empty key, which no wanted key equals, so it
            // is retired with the rest below. Adding an entry can move the vector's storage, so
            // the iterator found above must not be used after this.
            entries_.push_back({QString(), widget});
            widget = nullptr;
        }
        if (!widget) widget = make(key, filename);
        next.push_back({key, widget});
    }
    // A lozenge that goes may be inside its own click (its popover's "Remove"): it is
    // hidden now and deleted once the event is done.
    for (Entry& entry : entries_) {
        if (!entry.widget) continue;
        // An open popover is closed along with its lozenge, so it does not stay on screen after
        // the button is hidden.
        if (auto* lozenge = qobject_cast<PopoverLozengeButton*>(entry.widget)) lozenge->setEditing(false);
        entry.widget->hide();
        entry.widget->deleteLater();
    }
    entries_ = std::move(next);
    // Each lozenge is taken out and put back at its index, which restores the wanted order when
    // kept and new widgets mix. The add button and any retired widgets still in the layout are
    // pushed below them.
    for (int i = 0; i < int(entries_.size()); ++i) {
        column_->removeWidget(entries_[i].widget);
        column_->insertWidget(i, entries_[i].widget, 0, Qt::AlignRight);
        // A widget made while its parent is already visible starts hidden and needs an explicit
        // show.
        entries_[i].widget->show();
    }
    updateGeometry();
}

} // namespace vantle
