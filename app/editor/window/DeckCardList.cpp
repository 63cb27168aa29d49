/*
 * Ties the script, the window state and the scroll position together by comparing on each change
 * signal. The script and the window state signal that something changed, not what, so the list
 * keeps last-seen copies and runs a handler for a value that differs. A handler often writes the
 * next value: the focus sets the focused card, which sets the selection, which may set the live
 * card, and the live card moves the focus again. These rounds end because the steps compare card
 * ids or pointers before they write. The action bar feeds in new cards, and the rows themselves
 * are left to the body widget.
 */
#include "app/editor/window/DeckCardList.h"

#include "app/editor/window/CardPlayButton.h"
#include "app/editor/window/CardRow.h"
#include "app/editor/window/CardTextEditor.h"
#include "app/editor/window/DeckCardListBody.h"
#include "app/editor/window/MarkdownSlideEditor.h"
#include "app/editor/inspector/LayoutPickerContent.h"
#include "app/editor/inspector/MediaIngestion.h"
#include "app/editor/window/IngestConfirmationView.h"
#include "app/editor/window/TextEditorNavigationDelegate.h"
#include "app/model/Card.h"
#include "app/model/ScriptCardEdits.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/DialogFolder.h"
#include "app/shell/HUDService.h"
#include "app/shell/NotificationCenter.h"
#include "app/shell/Presentation.h"
#include "app/shell/Settings.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/views/DocumentWindowState.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <utility>

namespace vantle {

namespace {

constexpr int scrollAnimationMs = 200;
constexpr int actionBarSpacing = 12;
constexpr int actionBarPadding = 8;
constexpr int captionWidth = 400;   // below it (and from iconOnlyWidth) the bar uses the caption font
constexpr int excerptLength = 20;

// Membership goes by card id and skips null entries, so two objects with the same id count as one
// card.
bool contains(const std::vector<std::shared_ptr<Card>>& cards, const Card& card)
{
    return std::any_of(cards.begin(), cards.end(), [&](const auto& c) { return c && c->id() == card.id(); });
}

// Compares the pointers in order: adding, removing, replacing or reordering cards is a difference,
// while editing the text inside a card is not.
bool sameCards(const std::vector<std::shared_ptr<Card>>& a, const std::vector<std::shared_ptr<Card>>& b)
{
    return a == b;
}

} // namespace

const QStringList DeckCardList::mediaExtensions = {
    QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("tiff"), QStringLiteral("webp"),
    QStringLiteral("heic"), QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("m4v"), QStringLiteral("webm"),
};

const QString DeckCardList::scrollToCardNotification = QStringLiteral("scrollToCard");

namespace {

// A function-local static is built at first use, so a maker can be installed whatever the static
// initialisation order is.
DeckCardList::FirstResponderProxyMaker& installedProxyMaker()
{
    static DeckCardList::FirstResponderProxyMaker maker;
    return maker;
}

// The scroll bar beside the cards in the list's own dark ground with a lighter handle: the
// style draws both groove and handle from the light button colour, white on white beside
// the dark cards.
void darkenScrollBar(QScrollBar* bar)
{
    bar->setStyleSheet(QStringLiteral("QScrollBar:vertical { background: %1; width: 12px; margin: 0; }"
                                      "QScrollBar::handle:vertical { background: %2; border-radius: 4px;"
                                      " min-height: 24px; margin: 2px; }"
                                      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                                      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
                           .arg(DeckCardListBody::background().name(), QColor(0x6b, 0x6e, 0x78).name()));
}

} // namespace

void DeckCardList::setFirstResponderProxyMaker(FirstResponderProxyMaker maker)
{
    // Lists that exist already keep what they have; the constructor reads the maker once.
    installedProxyMaker() = std::move(maker);
}

// The order matters: the body must exist before its rows are set, the last-seen copies are filled
// before any signal is connected, and the keyboard proxy is made last, over a list that is
// complete.
DeckCardList::DeckCardList(std::shared_ptr<TarquelleDoc> document, DocumentWindowState& windowState,
                           UndoManager* undoManager, QWidget* parent)
    : QWidget(parent), document_(std::move(document)), windowState_(windowState), windowStateAlive_(&windowState),
      undoManager_(undoManager)
{
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always shown keeps the viewport width the same whether or not the cards
    // overflow it, so the rows do not change width when the script grows.
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    darkenScrollBar(scrollArea_->verticalScrollBar());
    body_ = new DeckCardListBody(*this);
    scrollArea_->setWidget(body_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollArea_);
    // Rows are built for the visible area only, so each scroll step has to lay them out again. The
    // body is the context object, which ends the connection when the body is deleted.
    connect(scrollArea_->verticalScrollBar(), &QScrollBar::valueChanged, body_, [this] { body_->layoutRows(); });

    buildActionBar();
    // These copies are the baseline for the comparisons in scriptChanged() and
    // windowStateChanged(). Left empty, the first unrelated signal would look like a change of
    // every value that is already set.
    lastCards_ = script().cards();
    lastCurrentCardId_ = script().currentCardId.get();
    lastFocus_ = windowState_.focus.get();
    lastFocusedCard_ = windowState_.focusedCard.get();
    lastSelection_ = windowState_.selectedCards.get();
    lastTextEntry_ = windowState_.textEntry.get();
    body_->setCards(lastCards_);
    body_->setGeneration(windowState_.cardTextGeneration.get());
    observe();
    if (const auto& makeProxy = installedProxyMaker()) makeProxy(document_, windowState_, undoManager_, this);
}

DeckCardList::~DeckCardList()
{
    // The rows go first, while the list is whole: deleting a focused editor moves the
    // keyboard focus, and no handler of the list may run on a list half destroyed.
    if (windowStateAlive_) disconnect(&windowState_, nullptr, this, nullptr);
    // The document is held by shared pointer, so its script is still there to disconnect from,
    // even when the window state has gone.
    disconnect(&script(), nullptr, this, nullptr);
    if (scrollAnimation_) scrollAnimation_->stop();
    // The template grid tells the list it closed; it must close while there is a list.
    delete layoutPicker_.data();
    // Takes the body and the built rows with it, as they are its child widgets. Both pointers are
    // cleared since neither may be used from here on.
    delete scrollArea_;
    scrollArea_ = nullptr;
    body_ = nullptr;
}

// Dereferenced without a check, so the document must have a script for as long as the list exists.
Script& DeckCardList::script() const
{
    return *document_->script();
}

// --- Action bar ------------------------------------------------------------------------

void DeckCardList::buildActionBar()
{
    actionBar_ = new QWidget(this);
    actionBar_->setObjectName(QStringLiteral("deckCardListActionBar"));
    actionBar_->setAutoFillBackground(true);
    auto* bar = new QHBoxLayout(actionBar_);
    bar->setContentsMargins(actionBarPadding, actionBarPadding, actionBarPadding, actionBarPadding);
    bar->setSpacing(actionBarSpacing);
    bar->addStretch(1);

    // Makes one action and the button that shows it. The action belongs to the list and not to the
    // button, so a click and a shortcut both arrive through the same triggered signal.
    auto makeButton = [&](const QString& title, const QString& symbol, QList<QKeySequence> shortcuts,
                          auto&& action) {
        auto* act = new QAction(SystemSymbol::icon(symbol), title, this);
        act->setIconText(title);   // the button keeps the title's "..."
        act->setShortcuts(shortcuts);
        // Window scope lets the shortcut work while the keyboard focus is in a card's text editor
        // or elsewhere in the window.
        act->setShortcutContext(Qt::WindowShortcut);
        // A shortcut is live only once its action has been added to a widget.
        addAction(act);
        connect(act, &QAction::triggered, this, action);
        auto* button = new QToolButton(actionBar_);
        button->setDefaultAction(act);
        button->setAutoRaise(true);
        // Clicking a button must not take the focus from the card text, because newCardAnchor()
        // reads that focus to place the new card.
        button->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(button);
        return button;
    };
    addCard_ = makeButton(tr("Add Card"), QStringLiteral("plus"), {QKeySequence(Qt::CTRL | Qt::Key_Return)},
                          [this] { withCardsUndo([this] { insertNewCard(); }); });
    addLayout_ = makeButton(tr("Add Layout..."), QStringLiteral("rectangle.stack.badge.plus"),
                            {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Return)},
                            [this] { insertNewCardForLayout(); });
    // The new card's layout is picked from the template grid below the button. The card is
    // not in the script yet, so the layout is applied without an undo step of its own: the
    // card's insertion is the one step.
    connect(this, &DeckCardList::layoutPickerRequested, this, [this](const std::shared_ptr<Card>& card) {
        auto* picker = LayoutPickerContent::popUp(
            addLayout_,
            Binding<bool>([this] { return pickingNewCardLayout_; }, [this](bool open) { setPickingNewCardLayout(open); }),
            document_, card, SlideTemplate::builtIn(document_->configuration()->slideDesign.get()), nullptr);
        // The handler holds its own pointer to the card. Closing the grid clears cardForLayout_,
        // and the choice must still find its card if the closing comes first.
        connect(picker, &LayoutPickerContent::chosen, this, [this, card] { insertCardForLayout(card); });
        // The top-level window is remembered, not the content widget, because the destructor has
        // to take down the whole popup.
        layoutPicker_ = picker->window();
    });
    addMedia_ = makeButton(tr("Add Media..."), QStringLiteral("photo.stack.fill"), {}, [this] { addMedia(); });
    // The window manager often takes Ctrl+Alt+Meta+Return; Ctrl+Alt+Shift+Return works too.
    generate_ = makeButton(tr("Generate..."), QStringLiteral("wand.and.stars"),
                           {QKeySequence(Qt::CTRL | Qt::ALT | Qt::META | Qt::Key_Return),
                            QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_Return)},
                           [this] { toggleTextGeneration(); });
    bar->addStretch(1);
    updateActionBarStyle();
}

// Three styles by width: at 320 the symbols stand alone, at 370 the titles show in a font of 85%
// (10 pt becomes 8.5 pt), and from 400 they show in the full font. The font starts from the list's
// own each time, so repeated resizing does not shrink it further.
void DeckCardList::updateActionBarStyle()
{
    const int w = width();
    const bool iconOnly = w < iconOnlyWidth;
    actionBarIconOnly_ = iconOnly;
    QFont font = this->font();
    if (!iconOnly && w < captionWidth) font.setPointSizeF(font.pointSizeF() * 0.85);
    for (QToolButton* button : {addCard_, addLayout_, addMedia_, generate_}) {
        // A theme without the symbol leaves the title, so the control stays usable.
        const bool hasIcon = !button->icon().isNull();
        button->setToolButtonStyle(iconOnly ? (hasIcon ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly)
                                            : (hasIcon ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextOnly));
        button->setFont(font);
    }
    // Asked for only after the styles and fonts are set, since they decide the height. With a list
    // 600 high and a bar 40 high the bar sits at y 560.
    const int height = actionBar_->sizeHint().height();
    actionBar_->setGeometry(0, this->height() - height, w, height);
    // The bar is outside the layout and overlaps the scroll area, so it has to be on top to be
    // seen and clicked.
    actionBar_->raise();
}

// Null only when the script has no cards and neither the focus nor the selection gives one. A
// focus without a card falls through to the selection.
std::shared_ptr<Card> DeckCardList::newCardAnchor() const
{
    std::shared_ptr<Card> anchor;
    if (const auto& focus = windowState_.focus.get()) anchor = focus->card;
    if (!anchor && !windowState_.selectedCards->empty()) anchor = windowState_.selectedCards->front();
    if (!anchor && !script().cards().empty()) anchor = script().cards().back();
    return anchor;
}

// No undo manager is passed here: a caller that wants an undo step wraps the call in
// withCardsUndo(), as the button does. The card enters the script before the focus moves, because
// focusChanged() looks up its row by id.
std::shared_ptr<Card> DeckCardList::insertNewCard()
{
    auto card = script().insertNewCard(newCardAnchor().get());
    windowState_.moveFocus(Field::markdown(card), Field::Reason::added);
    return card;
}

std::shared_ptr<Card> DeckCardList::insertNewCardForLayout()
{
    // The card joins the script only when a layout is chosen: closing the grid adds nothing.
    cardForLayout_ = std::make_shared<Card>(QString(), std::make_shared<Slide>());
    // The card has to be stored before this call, which asks for the picker only when there is a
    // card to lay out.
    setPickingNewCardLayout(true);
    return cardForLayout_;
}

// Works on a copy of the list and hands it over whole, so the script changes in one step. The
// anchor is looked up now, not when the grid opened, so a focus moved meanwhile counts.
void DeckCardList::insertCardForLayout(const std::shared_ptr<Card>& card)
{
    const auto anchor = newCardAnchor();
    Script::CardList cards = script().cards();
    const auto at = std::find_if(cards.begin(), cards.end(), [&](const auto& c) { return anchor && c->id() == anchor->id(); });
    // With cards A, B, C and anchor B the new card lands at index 2, giving A, B, new, C. Without
    // an anchor the search ends at end(), which must not be stepped past, so the card goes last.
    cards.insert(at == cards.end() ? cards.end() : at + 1, card);
    // Undo takes the card out again and redo puts this same card, with its layout, back.
    script().replaceCardsRegisteringUndo(std::move(cards), undoManager_);
    windowState_.moveFocus(Field::markdown(card), Field::Reason::added);
}

void DeckCardList::withCardsUndo(const std::function<void()>& change)
{
    script().changeCardsWithUndo(undoManager_, change);
}

void DeckCardList::addMedia()
{
    // An installed chooser replaces the file dialog; otherwise the lambda is run on the spot and
    // builds one filter such as "*.png *.jpg". Cancelling gives an empty list, and nothing starts.
    const std::vector<QUrl> urls = mediaChooser_ ? mediaChooser_(mediaExtensions) : [this] {
        QStringList patterns;
        for (const QString& extension : mediaExtensions) patterns << QStringLiteral("*.") + extension;
        const QList<QUrl> chosen = QFileDialog::getOpenFileUrls(
            this, tr("Add Media"), QUrl::fromLocalFile(DialogFolder::forDocument(document_->lastKnownURL)), tr("Images and Movies (%1)").arg(patterns.join(QLatin1Char(' '))));
        return std::vector<QUrl>(chosen.begin(), chosen.end());
    }();
    if (urls.empty()) return;
    // Shared because imports finish after this method has returned; the pending callbacks keep the
    // run alive.
    auto run = std::make_shared<MediaRun>();
    run->urls = urls;
    addMediaCards(run);
}

// Handles one file per call and arranges the call for the next, until the index reaches the end of
// the list and the collected notices are shown.
void DeckCardList::addMediaCards(const std::shared_ptr<MediaRun>& run)
{
    if (run->next >= run->urls.size()) {
        // Every file was tried; what did not go as asked is told once, file by file.
        if (run->notices.isEmpty()) return;
        auto* box = new QMessageBox(run->anyNotAdded ? QMessageBox::Warning : QMessageBox::Information,
                                    tr("Add Media..."), run->notices.join(QStringLiteral("\n\n")), QMessageBox::Ok,
                                    this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Opens without blocking, so the box is allocated on the heap and deletes itself when
        // closed.
        box->open();
        return;
    }
    // The index moves on before the import starts, so a file is never tried twice, however its
    // import ends.
    const QUrl url = run->urls[run->next++];
    // The installed adder answers at once, so this path goes straight on to the next file without
    // waiting for a signal.
    if (mediaCardAdder_) {
        const bool added = mediaCardAdder_(url);
        noteMediaCard(*run, added ? std::nullopt : std::optional(tr("“%1” was not added.").arg(url.fileName())), added);
        return addMediaCards(run);
    }
    // One file after another: the next import starts once this one has ended, which for
    // a long movie is after the user answered whether to embed it.
    auto card = ScriptCardEdits::insertNewCardAfter(script(), nullptr, undoManager_);
    auto ingestion = std::make_shared<MediaIngestion>(url);
    IngestConfirmationView::attach(ingestion, this);
    TextEditorNavigationDelegate::of(windowState_, card)->show(ingestion);   // the new card's row shows it
    // A context object for this one import, so that its connection can be ended without touching
    // other connections of the list. It also goes with the list if the window closes during an
    // import.
    auto* watch = new QObject(this);
    connect(ingestion.get(), &ObservableObject::changed, watch, [this, watch, ingestion, run] {
        // The signal reports other changes of the import too; only the finished state ends the
        // wait.
        if (!ingestion->finished.get()) return;
        watch->deleteLater();
        // deleteLater() acts on a later turn of the event loop. Without the disconnect, another
        // change signal before then would note the file again and start a second chain of imports.
        disconnect(ingestion.get(), nullptr, watch, nullptr);
        const auto notice = ingestion->notice();
        // An import without a notice counts as added. One with a notice may still have been added,
        // and then the final box stays informational.
        noteMediaCard(*run, notice ? std::optional(notice->text) : std::nullopt, !notice || notice->added);
        // The next import starts from the event loop, after the finished one has left its signal
        // handler. With the list as context the call is dropped if the list is deleted first.
        QTimer::singleShot(0, this, [this, run] { addMediaCards(run); });
    });
    // Started last, so that an import that finishes at once still finds the handler connected.
    ingestion->ingest(document_, card, undoManager_, Settings::shared().ingestConfirmationAtLength.get());
}

// Only files with something to tell leave a trace: if two of three files go in without a notice
// and the third fails, the box has one paragraph and is a warning.
void DeckCardList::noteMediaCard(MediaRun& run, const std::optional<QString>& notice, bool added)
{
    // A file that did not go in, or went in as it was, does not stop the files after it.
    if (!notice) return;
    logLine((added ? QStringLiteral("Add media: ") : QStringLiteral("Add media failed: ")) + *notice);
    run.notices << *notice;
    run.anyNotAdded = run.anyNotAdded || !added;
}

void DeckCardList::toggleTextGeneration()
{
    setPromptingTextGeneration(!promptingTextGeneration_);
}

void DeckCardList::setPickingNewCardLayout(bool open)
{
    pickingNewCardLayout_ = open;
    // The signal goes out on every call with true, even if a picker is already open.
    if (open && cardForLayout_) emit layoutPickerRequested(cardForLayout_);
    if (!open) cardForLayout_ = nullptr;
}

namespace {
DeckCardList::GenerationPanelMaker& generationPanelMaker()
{
    static DeckCardList::GenerationPanelMaker maker;
    return maker;
}
} // namespace

// Used the next time the popover opens; a panel that is already open stays as it is.
void DeckCardList::setGenerationPanelMaker(GenerationPanelMaker maker) { generationPanelMaker() = std::move(maker); }

void DeckCardList::setPromptingTextGeneration(bool open)
{
    // Stops the round trip at closing: the panel may call back with false while it is being closed
    // below, and by then the flag already says so.
    if (promptingTextGeneration_ == open) return;
    promptingTextGeneration_ = open;
    emit textGenerationRequested(open);
    if (!open) {
        if (generationPanel_) generationPanel_->close();
        return;
    }
    // Without a maker the flag and the signal are the whole effect. The panel's callback goes
    // through a guarded pointer, because the panel is a window of its own and may call after the
    // list is gone.
    if (generationPanelMaker())
        generationPanel_ = generationPanelMaker()(*this, generate_, [self = QPointer<DeckCardList>(this)] {
            if (self) self->setPromptingTextGeneration(false);
        });
}

// --- Drops -------------------------------------------------------------------------------

CardDropDelegate::Hooks DeckCardList::dropHooks()
{
    // The hooks are copied out to drop handlers, so each one holds a guarded pointer and does
    // nothing once the list has been deleted.
    CardDropDelegate::Hooks hooks;
    hooks.scrollTo = [list = QPointer<DeckCardList>(this)](const QUuid& id) {
        if (list) list->scrollToCard(id, true);
    };
    // A file dropped on a card is shown as the card's import, in its row and its movie editor.
    hooks.setIngestion = [list = QPointer<DeckCardList>(this)](const std::shared_ptr<Card>& card,
                                                               const std::shared_ptr<MediaIngestion>& ingestion) {
        if (list && card) TextEditorNavigationDelegate::of(list->windowState(), card)->show(ingestion);
    };
    return hooks;
}

// --- Selection, focus, current card ------------------------------------------------------

void DeckCardList::tapCard(const std::shared_ptr<Card>& card, Qt::KeyboardModifiers modifiers)
{
    if (!card) return;
    // A click can carry the keypad flag, and the exact comparison with no modifier below would
    // then fail to clear the old selection.
    modifiers &= ~Qt::KeypadModifier;
    // A copy is edited and stored once at the end, so observers see one selection change and not
    // each step.
    auto selection = windowState_.selectedCards.get();
    bool insert = true;
    if (modifiers == Qt::NoModifier) selection.clear();
    // The first selected card is the fixed end of the range. With cards A to E and B selected,
    // Shift on D gives B, C, D; B stays in front, so a further Shift click measures from B again.
    // With nothing selected, the clicked card alone is added below.
    if ((modifiers & Qt::ShiftModifier) && !selection.empty()) {
        const auto& cards = script().cards();
        const auto anchor = Script::firstIndexOfId(cards, selection.front().get());
        const auto clicked = Script::firstIndexOfId(cards, card.get());
        if (anchor && clicked)
            for (int i = std::min(*anchor, *clicked); i <= std::max(*anchor, *clicked); ++i)
                if (!contains(selection, *cards[size_t(i)])) selection.push_back(cards[size_t(i)]);
    }
    // Ctrl on a selected card removes it, and the flag keeps the insertion below from putting it
    // straight back.
    if ((modifiers & Qt::ControlModifier) && contains(selection, *card)) {
        std::erase_if(selection, [&](const auto& c) { return c->id() == card->id(); });
        insert = false;
    }
    if (insert && !contains(selection, *card)) selection.push_back(card);
    // The text focus goes first, so that a live card chosen by this selection can take it.
    if (windowState_.focus.get()) clearTextFocus();
    windowState_.selectedCards = selection;
}

bool DeckCardList::isCompact() const
{
    // The bound is exclusive: a list 399 wide is compact, one 400 wide is not.
    return width() < compactWidth;
}

void DeckCardList::setDroppingAtEnd(bool dropping)
{
    if (droppingAtEnd_ == dropping) return;
    droppingAtEnd_ = dropping;
    body_->update();
}

CardRow* DeckCardList::rowFor(const QUuid& id) const
{
    return body_->rowFor(id);
}

std::vector<CardRow*> DeckCardList::builtRows() const
{
    return body_->builtRows();
}

void DeckCardList::observe()
{
    connect(&windowState_, &ObservableObject::changed, this, &DeckCardList::windowStateChanged);
    connect(&script(), &ObservableObject::changed, this, &DeckCardList::scriptChanged);
    NotificationCenter::defaultCenter().observe(scrollToCardNotification, this, [this](const QVariant& object) {
        // Posts whose object is not text are ignored, and so is text that does not parse as an id,
        // which gives a null id below.
        if (object.typeId() != QMetaType::QString) return;
        const QString text = object.toString();
        logLine(QStringLiteral("NotificatoinCenter scroll to ") + logExcerpt(text));
        const QUuid id = QUuid::fromString(text);
        if (id.isNull()) return;
        // A window that has just opened for a card link is shown but lays out its toolbar
        // on a later turn, which shrinks the list: scroll then, so that the card lands in
        // the viewport the list keeps.
        QMetaObject::invokeMethod(this, [this, id] { scrollToCard(id, true); }, Qt::QueuedConnection);
    });
}

// The card list is handled before the current card, so that the body already knows a newly
// inserted card when going live moves the focus to it.
void DeckCardList::scriptChanged()
{
    if (!sameCards(lastCards_, script().cards())) {
        lastCards_ = script().cards();
        body_->setCards(lastCards_);
        // A focused card that left the script takes the focus with it.
        const auto& focus = windowState_.focus.get();
        if (focus && focus->card && !Script::firstIndexOfId(lastCards_, focus->card.get()))
            clearTextFocus();
    }
    // The snapshot is taken only on the step from no live card to one. Going from one live card to
    // the next leaves it alone, so the end of the presentation restores the state from before its
    // start.
    if (lastCurrentCardId_ != script().currentCardId.get()) {
        // Going live, the selection and focus follow the live card; ending, they come back
        // to where the presentation found them.
        if (!lastCurrentCardId_)
            beforeLive_ = {windowState_.selectedCards.get(), windowState_.focus.get(), HUDService::shared().nextCard.get()};
        // Updated before currentCardChanged() runs, which reads it to tell whether the
        // presentation has ended.
        lastCurrentCardId_ = script().currentCardId.get();
        for (CardRow* row : body_->builtRows()) row->playButton()->refresh();
        currentCardChanged();
    }
}

void DeckCardList::clearTextFocus()
{
    windowState_.focus.set(std::optional<Field>());
}

void DeckCardList::windowStateChanged()
{
    // Each handler may change another value; the last-seen copies are updated before a
    // handler runs, so a nested change is handled once, by the nested call.
    if (lastFocus_ != windowState_.focus.get()) {
        lastFocus_ = windowState_.focus.get();
        focusChanged(lastFocus_);
    }
    if (lastFocusedCard_ != windowState_.focusedCard.get()) {
        // The previous card is copied out first because scrollAfterFocus() needs both cards to
        // find the direction of the move.
        auto old = lastFocusedCard_;
        lastFocusedCard_ = windowState_.focusedCard.get();
        focusedCardChanged(old, lastFocusedCard_);
    }
    if (!sameCards(lastSelection_, windowState_.selectedCards.get())) {
        lastSelection_ = windowState_.selectedCards.get();
        body_->refreshSelection();
        selectionChanged(lastSelection_);
    }
    body_->setGeneration(windowState_.cardTextGeneration.get());
    // Keeps the card after the one being typed in within view. For the last card there is no next
    // one, and the empty id scrolls to the end marker.
    if (lastTextEntry_ != windowState_.textEntry.get()) {
        lastTextEntry_ = windowState_.textEntry.get();
        if (lastTextEntry_ && lastTextEntry_->card) {
            const auto next = script().card(1, *lastTextEntry_->card);
            scrollToCard(next ? std::optional(next->id()) : std::nullopt, false);
        }
    }
}

// Carries the focus value over to the real keyboard focus. The row may be far outside the view and
// not built yet, so it is asked for with ensureRow() and not with rowFor().
void DeckCardList::focusChanged(const std::optional<Field>& now)
{
    if (now && now->card) {
        if (CardRow* row = body_->ensureRow(now->card->id()))
            row->editor()->textEditor()->takeFocus(windowState_.focusChangeReason);
    } else if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
        // Reached only when the keyboard focus is still inside the list, so that clearing the text
        // focus does not pull the keyboard away from another part of the window. The list takes
        // the focus itself if the proxy does not.
        if (!windowState_.focusFirstResponderProxy().value_or(false)) setFocus(Qt::OtherFocusReason);
    }
    // The focused card follows the focus (nothing while no editor has it).
    const auto card = now ? now->card : nullptr;
    // Setting this leads on to focusedCardChanged(), which updates the selection and the scroll
    // position.
    if (windowState_.focusedCard.get() != card) windowState_.focusedCard = card;
}

// Losing the focus leaves the selection as it is. When the card is already the only one selected,
// just the scrolling remains to be done.
void DeckCardList::focusedCardChanged(const std::shared_ptr<Card>& old, const std::shared_ptr<Card>& now)
{
    if (!now) return;
    const auto& selection = windowState_.selectedCards.get();
    const bool onlyThis = selection.size() == 1 && selection.front() && selection.front()->id() == now->id();
    if (!onlyThis) {
        windowState_.selectedCards = std::vector<std::shared_ptr<Card>>{now};
        Presentation& presentation = Presentation::shared();
        const auto presented = presentation.latestDoc.get() ? presentation.latestDoc.get() : presentation.latestRegisteredDoc;
        // While this document is being presented, focusing a card makes it live. The id check
        // stops the loop when the focus came from the live card in the first place.
        if (presented == document_ && presentation.currentCard()) {
            const auto current = script().findCurrentCard(script().cards());
            if (!current || current->id() != now->id()) script().selectCard(now->id());
        }
        // With nothing live, the focused card becomes the one the HUD holds as next.
        if (!presentation.currentCard()) HUDService::shared().nextCard = now;
    }
    scrollAfterFocus(old, now);
}

// Moving down shows one card ahead: from index 2 to 4 it scrolls to index 5, or to the end if 4 is
// the last. Moving up, or having no previous card, scrolls to the focused card itself.
void DeckCardList::scrollAfterFocus(const std::shared_ptr<Card>& old, const std::shared_ptr<Card>& now)
{
    const auto& cards = script().cards();
    const int move = old ? Script::firstIndexOfId(cards, now.get()).value_or(0) -
                               Script::firstIndexOfId(cards, old.get()).value_or(0)
                         : 0;
    if (old && move >= 1) {
        if (const auto next = script().card(1, *now)) {
            logLine(QStringLiteral("Scroll to card after ") + now->text().left(excerptLength));
            scrollToCard(next->id(), true);
        } else {
            logLine(QStringLiteral("Scroll to end"));
            scrollToEnd(true);
        }
        return;
    }
    logLine(QStringLiteral("Scroll to ") + now->text().left(excerptLength));
    scrollToCard(now->id(), true);
}

// Acts only while a card is live, and the first selected card decides. A selection that merely
// followed the live card has the same id in front and ends here.
void DeckCardList::selectionChanged(const std::vector<std::shared_ptr<Card>>& selection)
{
    const auto current = script().findCurrentCard(script().cards());
    if (current && !selection.empty() && selection.front() && selection.front()->id() != current->id())
        script().selectCard(selection.front()->id());
}

// A live id whose card is not found in the script does neither: the focus stays, and the snapshot
// is kept until the id itself is cleared.
void DeckCardList::currentCardChanged()
{
    const auto current = script().findCurrentCard(script().cards());
    if (current) {
        windowState_.moveFocus(Field::markdown(current), Field::Reason::presentedCard);
    } else if (!lastCurrentCardId_ && beforeLive_) {
        // The snapshot is taken out before it is used, so that the changes made while restoring
        // cannot run the return a second time.
        returnFromLive(*std::exchange(beforeLive_, std::nullopt));
    }
}

void DeckCardList::returnFromLive(const BeforeLive& before)
{
    // Only cards still in the script come back.
    const auto& cards = script().cards();
    const auto inScript = [&](const std::shared_ptr<Card>& card) {
        return card && Script::firstIndexOfId(cards, card.get()).has_value();
    };
    std::vector<std::shared_ptr<Card>> selection;
    std::copy_if(before.selection.begin(), before.selection.end(), std::back_inserter(selection), inScript);
    // The order of these three steps matters. Focusing B reduces the selection to B alone, so a
    // selection of B and C has to be put back after the focus.
    if (before.focus && inScript(before.focus->card))
        windowState_.moveFocus(before.focus, Field::Reason::any);
    else
        clearTextFocus();
    if (!selection.empty()) windowState_.selectedCards = selection;
    // Last, because moving the focus can also set the HUD's next card to the focused one.
    if (inScript(before.nextCard)) HUDService::shared().nextCard = before.nextCard;
}

// --- Scrolling ---------------------------------------------------------------------------

void DeckCardList::scrollToCard(const std::optional<QUuid>& id, bool animated)
{
    std::pair<int, int> extent;
    if (!id) {
        // The end marker, with the margin that lifts the last card above the action bar.
        extent = {body_->endMarkerY(), body_->contentHeight()};
    } else if (const auto row = body_->rowExtent(*id)) {
        extent = *row;
    } else {
        // An id without a row extent, such as one meant for another document, leaves the scroll
        // position alone.
        return;
    }
    // The scroll range must cover the content before the target is clamped to it.
    if (body_->height() < body_->contentHeight()) body_->resize(body_->width(), body_->contentHeight());
    QScrollBar* bar = scrollArea_->verticalScrollBar();
    const int visible = scrollArea_->viewport()->height();
    // Measured from where a running animation will end, not from where it is now, so quick
    // successive requests build on each other and do not aim from a position in mid-scroll.
    const int from = scrollAnimation_ ? scrollAnimation_->endValue().toInt() : bar->value();
    int target = from;
    // With the view at 100 and 500 high, a row from 550 to 700 passes the lower edge at 600 and
    // gives 200, while one from 50 to 150 gives 50. A row taller than the view is aligned at its
    // top, and one that is fully visible keeps the position.
    if (extent.first < from || extent.second - extent.first > visible)
        target = extent.first;
    else if (extent.second > from + visible)
        target = extent.second - visible;
    target = std::clamp(target, bar->minimum(), bar->maximum());
    if (scrollAnimation_) scrollAnimation_->stop();
    // Compared with the actual bar value after the old animation has stopped, since that may have
    // left the bar short of its goal.
    if (target == bar->value()) return;
    if (!animated || !isVisible()) {
        bar->setValue(target);
        return;
    }
    auto* animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(scrollAnimationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(bar->value());
    animation->setEndValue(target);
    scrollAnimation_ = animation;
    // The animation deletes itself when it ends, which empties the guarded pointer, and the next
    // request then starts from the bar's own value.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void DeckCardList::scrollToEnd(bool animated)
{
    scrollToCard(std::nullopt, animated);
}

// --- Appearance ------------------------------------------------------------------------

void DeckCardList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing moves the focus to the first card; showing the window again must not
    // take the user away from the card being edited.
    if (appeared_) return;
    appeared_ = true;
    if (!script().cards().empty())
        windowState_.moveFocus(Field::markdown(script().cards().front()), Field::Reason::docAppeared);
    windowState_.focusFirstResponderProxy();
}

void DeckCardList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The bar has no layout to move it, so its position, width and style are set again on every
    // resize.
    updateActionBarStyle();
    // The new width may have crossed the compact threshold that isCompact() reports.
    body_->refreshCompact();
}

} // namespace vantle
