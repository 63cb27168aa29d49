/*
 * Builds the right-click items of one card from the current model and runs each choice through the
 * script edits or the pasteboard. Every rebuild empties the menu and the lookup list together,
 * then adds items that fit the card's slide and the window's copied video. Whether a choice covers
 * the whole selection or just the menu card is decided twice, once for the title and again when
 * the item is triggered. Titles are fixed until the next rebuild, while targets are read fresh.
 */
#include "app/editor/window/CardContextMenu.h"

#include "app/model/Card.h"
#include "app/model/CardPasteboard.h"
#include "app/model/MediaItem.h"
#include "app/model/Script.h"
#include "app/model/ScriptCardEdits.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/DocumentWindowState.h"
#include "platform/core/Json.h"
#include "platform/core/UndoManager.h"

#include <QAction>

namespace vantle {

namespace {
// One card (the menu card, or a selection of one) takes the singular title.
QString counted(const char* single, const char* many, bool onSelection, size_t count)
{
    // The count matters only when the menu acts on the selection: with five other cards selected
    // the title stays "Copy Card", with three that include the menu card it reads "Copy 3 Cards".
    if (!onSelection || count == 1) return QString::fromUtf8(single);
    return QString::fromUtf8(many).arg(qlonglong(count));
}
} // namespace

CardContextMenu::CardContextMenu(std::shared_ptr<TarquelleDoc> document, std::shared_ptr<Card> card,
                                 Binding<CardList> selection, DocumentWindowState* state, UndoManager* undoManager,
                                 QWidget* parent)
    : QMenu(parent),
      document_(std::move(document)),
      card_(std::move(card)),
      selection_(std::move(selection)),
      state_(state),
      undoManager_(undoManager)
{
    setObjectName(QStringLiteral("CardContextMenu"));
    // Filled at once so that action() finds items before the menu was ever shown.
    rebuild();
    connect(this, &QMenu::aboutToShow, this, &CardContextMenu::rebuild);
    // Items follow the model while the menu is open; rebuilding runs after the change.
    const auto later = [this] { QMetaObject::invokeMethod(this, &CardContextMenu::rebuild, Qt::QueuedConnection); };
    connect(document_->script().get(), &ObservableObject::changed, this, later);
    connect(card_.get(), &ObservableObject::changed, this, later);
}

// The pointer lasts until the next rebuild, which deletes the menu's actions; look it up again
// rather than keeping it.
QAction* CardContextMenu::action(Item item) const
{
    for (const auto& [kind, action] : actions_)
        if (kind == item) return action;
    return nullptr;
}

// Cards are matched by id, not by pointer, and empty entries in the selection are skipped.
bool CardContextMenu::actsOnSelection() const
{
    for (const auto& selected : selection_.get())
        if (selected && selected->id() == card_->id()) return true;
    return false;
}

CardContextMenu::CardList CardContextMenu::targets() const
{
    if (actsOnSelection()) return selection_.get();
    return {card_};
}

void CardContextMenu::rebuild()
{
    clear();
    // Must go together with clear(), which deletes the actions these pointers refer to.
    actions_.clear();
    const auto add = [this](Item item, const QString& title, auto run) {
        QAction* action = addAction(title);
        connect(action, &QAction::triggered, this, run);
        actions_.emplace_back(item, action);
        return action;
    };
    const bool onSelection = actsOnSelection();
    const size_t count = selection_.get().size();

    add(Item::insertBefore, QStringLiteral("Insert Card Before"),
        [this] { ScriptCardEdits::insertNewCard(*document_->script(), *card_, undoManager_); });
    add(Item::insertAfter, QStringLiteral("Insert Card After"),
        [this] { ScriptCardEdits::insertNewCardAfter(*document_->script(), card_.get(), undoManager_); });
    addSeparator();
    add(Item::copy, counted("Copy Card", "Copy %1 Cards", onSelection, count),
        [this] { CardPasteboard::copyCards(*document_, targets()); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    add(Item::duplicate, counted("Duplicate Card", "Duplicate %1 Cards", onSelection, count),
        [this] { ScriptCardEdits::duplicateCards(*document_->script(), *card_, targets(), undoManager_); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    add(Item::remove, counted("Delete Card", "Delete %1 Cards", onSelection, count),
        [this] { ScriptCardEdits::deleteCards(*document_->script(), targets(), undoManager_); });
    addSeparator();

    const auto slide = card_->slide.get();
    if (slide && slide->mediaItem.get()) {
        const auto item = slide->mediaItem.get();
        // The item is captured by value, so the media item stays alive and the copy takes the one
        // present when the menu was built.
        add(Item::copyVideo, QStringLiteral("Copy Video"), [this, item] {
            if (!state_) return;
            try {
                state_->copiedVideo.set(json::dump(item->toJson()));
            } catch (const std::exception&) {
                // A failed copy empties the clipboard, so a later paste cannot bring in an earlier
                // video by mistake.
                state_->copiedVideo.set(std::nullopt);
            }
        });
    }
    if (state_ && state_->copiedVideo.get() && slide) {
        // A copy of the bytes, so the paste uses what was on the clipboard at build time even if
        // that changes later.
        const QByteArray bytes = *state_->copiedVideo.get();
        add(Item::pasteVideo, QStringLiteral("Paste Video"), [this, bytes] {
            std::shared_ptr<MediaItem> item;
            try {
                item = MediaItem::fromJson(json::parse(bytes));
            } catch (const std::exception&) {
                // Bytes that do not parse leave the card as it was.
                return;
            }
            // The slide is read again here because it may have gone since the menu was built;
            // without one nothing is pasted.
            if (auto s = card_->slide.get()) ScriptCardEdits::setMediaItem(card_, s, item, undoManager_);
        });
    }
    // Goes to the menu card alone, even when the menu acts on a selection.
    add(Item::pasteImage, QStringLiteral("Paste Image"), [this] { document_->pasteImages({card_}); });
    // Both variants share one Item value, so a lookup finds whichever fits the card now.
    if (slide)
        add(Item::slide, QStringLiteral("Remove Slide from Card"),
            [this] { ScriptCardEdits::setSlide(card_, nullptr, undoManager_); });
    else
        add(Item::slide, QStringLiteral("Add Slide"),
            [this] { ScriptCardEdits::setSlide(card_, std::make_shared<Slide>(), undoManager_); });
    addSeparator();
    add(Item::copyDeepLink, QStringLiteral("Copy Deep Link"), [this] { CardPasteboard::copyDeepLink(*card_); });
}

} // namespace vantle
