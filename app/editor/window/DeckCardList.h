// The card column of a document window: the script's cards as live editable rows in a
// scroll area, with the action bar ("Add Card", "Add Layout...", "Add Media...",
// "Generate...") over its bottom edge. It keeps four things in step: the window's card
// selection (DocumentWindowState::selectedCards), the keyboard focus among the card text
// editors (DocumentWindowState::focus), the script's current card and the scroll
// position. Rows exist only for the cards in and near the visible area (DeckCardListBody
// builds and recycles them), so a long script scrolls like a short one.
// Main thread; one per document window, for the window's life.
#pragma once

#include "app/editor/window/CardDropDelegate.h"
#include "app/shell/DeckCardListField.h"
#include "app/shell/TextEntry.h"
#include "platform/core/UndoManager.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMimeData;
class QPropertyAnimation;
class QScrollArea;
class QToolButton;
class QHBoxLayout;

namespace vantle {

class Card;
class CardRow;
class DeckCardListBody;
class DocumentWindowState;
class Script;
class TarquelleDoc;
class UndoManager;

class DeckCardList : public QWidget {
    Q_OBJECT
public:
    using Field = DeckCardListField;

    // Lets the user choose media files (the ten image and movie extensions below); an
    // empty list when cancelled.
    using MediaChooser = std::function<std::vector<QUrl>(const QStringList& extensions)>;
    // Appends a card for one media file and imports the file into it; false when nothing
    // was added. Without one installed the list imports the file itself (MediaIngestion).
    using MediaCardAdder = std::function<bool(const QUrl& url)>;

    // The compact threshold of rows and the widths that choose the action bar's style.
    static constexpr int compactWidth = 400;
    static constexpr int iconOnlyWidth = 340;
    static constexpr int bottomContentMargin = 60;
    static const QStringList mediaExtensions;   // "png" … "heic", then "mov" … "webm"

    // Makes the list's keyboard target for card commands, a child of `parent`; card
    // editing installs it at start-up (until then a list has none).
    using FirstResponderProxyMaker = std::function<QWidget*(const std::shared_ptr<TarquelleDoc>& document,
                                                            DocumentWindowState& windowState,
                                                            UndoManager* undoManager, QWidget* parent)>;
    static void setFirstResponderProxyMaker(FirstResponderProxyMaker maker);

    DeckCardList(std::shared_ptr<TarquelleDoc> document, DocumentWindowState& windowState, UndoManager* undoManager,
                 QWidget* parent = nullptr);
    ~DeckCardList() override;

    const std::shared_ptr<TarquelleDoc>& document() const { return document_; }
    Script& script() const;
    DocumentWindowState& windowState() const { return windowState_; }
    bool windowStateAlive() const { return !windowStateAlive_.isNull(); }
    UndoManager* undoManager() const { return undoManager_; }

    // --- Action bar ----------------------------------------------------------------------
    // A blank card after the focused card, else after the first selected card, else at the
    // end; it takes focus with the reason `added`. The selection stays as it is.
    std::shared_ptr<Card> insertNewCard();
    // A blank card that is not in the script yet, and asks the layout picker to open for
    // it; choosing a layout inserts it where insertNewCard() would, as one undoable change,
    // and closing the picker without a choice adds nothing.
    std::shared_ptr<Card> insertNewCardForLayout();
    // Runs `change` as one undoable change of the card list (whole-list snapshot; the
    // redo runs the change again).
    void withCardsUndo(const std::function<void()>& change);
    // Chooses media files and adds a card for each, in order. A file that could not be
    // added, or went in as it was, does not stop the others; once all were tried one
    // message tells which, and why.
    void addMedia();
    // What the "Generate..." popover shows: a top-level popup near `anchor`, made when it
    // opens and closed when it is toggled off; it calls `dismissed` when it closes by itself.
    // Card generation installs it; without one the popover stays empty.
    using GenerationPanelMaker =
        std::function<QWidget*(DeckCardList& list, QWidget* anchor, std::function<void()> dismissed)>;
    static void setGenerationPanelMaker(GenerationPanelMaker maker);

    // Toggles the generation request ("Generate...").
    void toggleTextGeneration();

    QWidget* actionBar() const { return actionBar_; }
    QToolButton* addCardButton() const { return addCard_; }
    QToolButton* addLayoutButton() const { return addLayout_; }
    QToolButton* addMediaButton() const { return addMedia_; }
    QToolButton* generateButton() const { return generate_; }
    // Whether the bar shows its controls' symbols alone (a narrow list).
    bool actionBarIconOnly() const { return actionBarIconOnly_; }
    bool pickingNewCardLayout() const { return pickingNewCardLayout_; }
    // The card the open layout picker is for; none while it is closed.
    const std::shared_ptr<Card>& cardForLayout() const { return cardForLayout_; }
    bool promptingTextGeneration() const { return promptingTextGeneration_; }
    void setPickingNewCardLayout(bool open);
    void setPromptingTextGeneration(bool open);

    // --- Hooks the window installs -------------------------------------------------------
    void setMediaChooser(MediaChooser chooser) { mediaChooser_ = std::move(chooser); }
    void setMediaCardAdder(MediaCardAdder adder) { mediaCardAdder_ = std::move(adder); }
    // What the card drop handlers of the rows and of the end of the list share with the
    // list: scrolling to the cards a drop brought.
    CardDropDelegate::Hooks dropHooks();

    // --- Rows, selection, focus ---------------------------------------------------------
    // A single click on a card's row with these modifiers: plain selects only it, Shift
    // adds the range from the first selected card, Ctrl toggles it, others add it. Clears
    // the text focus.
    void tapCard(const std::shared_ptr<Card>& card, Qt::KeyboardModifiers modifiers);
    bool isCompact() const;
    bool droppingAtEnd() const { return droppingAtEnd_; }
    void setDroppingAtEnd(bool dropping);

    // The row of the card while it is built (in or near view), else none.
    CardRow* rowFor(const QUuid& id) const;
    // The rows built now, top to bottom.
    std::vector<CardRow*> builtRows() const;
    QScrollArea* scrollArea() const { return scrollArea_; }
    DeckCardListBody* body() const { return body_; }

    // --- Scrolling -----------------------------------------------------------------------
    // The least scroll that brings the card's row (or, for none, the end marker) into
    // view; animated or at once.
    void scrollToCard(const std::optional<QUuid>& id, bool animated);
    void scrollToEnd(bool animated);
    // The notification the card deep links post, with the card id as text; the list
    // scrolls to the card on the next turn.
    static const QString scrollToCardNotification;   // "scrollToCard"

signals:
    // "Add Layout...": the new card whose slide the layout picker is to lay out.
    void layoutPickerRequested(const std::shared_ptr<Card>& card);
    // "Generate...": the generation popover is to open (true) or close (false).
    void textGenerationRequested(bool open);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildActionBar();
    // The card a new card goes after: the focused, else the first selected, else the last.
    std::shared_ptr<Card> newCardAnchor() const;
    // Puts the layout picker's card into the script once its layout is chosen.
    void insertCardForLayout(const std::shared_ptr<Card>& card);
    // One "Add Media..." run: the chosen files, the next to import and what the user is
    // told once all were tried.
    struct MediaRun {
        std::vector<QUrl> urls;
        size_t next = 0;
        QStringList notices;
        bool anyNotAdded = false;
    };
    void addMediaCards(const std::shared_ptr<MediaRun>& run);
    void noteMediaCard(MediaRun& run, const std::optional<QString>& notice, bool added);
    void updateActionBarStyle();
    void observe();
    void windowStateChanged();
    // Out of line, where GCC 12 does not misread the empty optional as uninitialised.
    [[gnu::noinline]] void clearTextFocus();
    void scriptChanged();
    void focusChanged(const std::optional<Field>& now);
    void focusedCardChanged(const std::shared_ptr<Card>& old, const std::shared_ptr<Card>& now);
    void selectionChanged(const std::vector<std::shared_ptr<Card>>& selection);
    void currentCardChanged();
    // What the window showed when the presentation made one of its cards live.
    struct BeforeLive {
        std::vector<std::shared_ptr<Card>> selection;
        std::optional<Field> focus;
        std::shared_ptr<Card> nextCard;   // the HUD's, when it is one of this script's
    };
    void returnFromLive(const BeforeLive& before);
    void scrollAfterFocus(const std::shared_ptr<Card>& old, const std::shared_ptr<Card>& now);

    std::shared_ptr<TarquelleDoc> document_;
    DocumentWindowState& windowState_;
    // A document window deletes its state before its content: the list and its rows
    // check this before they touch the state while they are being deleted.
    QPointer<DocumentWindowState> windowStateAlive_;
    QPointer<UndoManager> undoManager_;
    QScrollArea* scrollArea_ = nullptr;
    DeckCardListBody* body_ = nullptr;
    QWidget* actionBar_ = nullptr;
    QToolButton* addCard_ = nullptr;
    QToolButton* addLayout_ = nullptr;
    QToolButton* addMedia_ = nullptr;
    QToolButton* generate_ = nullptr;
    MediaChooser mediaChooser_;
    MediaCardAdder mediaCardAdder_;
    bool droppingAtEnd_ = false;
    bool actionBarIconOnly_ = false;
    bool pickingNewCardLayout_ = false;
    // The new card's template grid while it is open: its closing reaches back into the list.
    QPointer<QWidget> layoutPicker_;
    bool promptingTextGeneration_ = false;
    QPointer<QWidget> generationPanel_;
    std::shared_ptr<Card> cardForLayout_;
    bool appeared_ = false;
    QPointer<QPropertyAnimation> scrollAnimation_;
    // What the handlers saw last: each runs only when its value really changed.
    std::optional<QUuid> lastCurrentCardId_;
    std::optional<BeforeLive> beforeLive_;
    std::optional<Field> lastFocus_;
    std::shared_ptr<Card> lastFocusedCard_;
    std::vector<std::shared_ptr<Card>> lastSelection_;
    std::optional<TextEntry> lastTextEntry_;
    std::vector<std::shared_ptr<Card>> lastCards_;
};

} // namespace vantle
