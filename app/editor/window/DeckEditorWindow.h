// The content of every script document window: from left to right the sidebar of card
// thumbnails (hidden at first), the card list at its own width, the handle that resizes
// it, and the editor column (navigation bar and recording controls, movie controls, and
// the live program preview while this document is presented, else the editor of the
// selected card, else an empty black area). The selection is the window state's
// selectedCards, shared with the card list. The list width is kept per window under
// "deck-cards-list-width" (default 480, never under 240, with no upper limit; while the
// window is too narrow for it the list shows as wide as the editor column leaves room
// for). Main thread.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QSplitter;
class QStackedWidget;
class QToolBar;

namespace vantle {

class Card;
class CardEditActions;
class CardSlideMenu;
class DeckCardList;
class DeckEditor;
class DocumentWindowState;
class Presentation;
class Settings;
class TarquelleDoc;
class WindowSceneStorage;

class DeckEditorWindow : public QWidget {
    Q_OBJECT
public:
    static const QString listWidthKey;          // "deck-cards-list-width"
    static constexpr double defaultListWidth = 480;
    static constexpr double minimumListWidth = 240;
    // Room the editor column keeps when the list grows.
    static constexpr int minimumEditorWidth = 320;
    static constexpr int handleWidth = 5;

    // What the editor column's main area shows.
    enum class MainArea { livePreview, empty, deckEditor };

    DeckEditorWindow(std::shared_ptr<TarquelleDoc> doc, DocumentWindowState& windowState, Presentation& presentation,
                     Settings& settings, WindowSceneStorage& sceneStorage, QWidget* parent = nullptr);
    ~DeckEditorWindow() override;

    const std::shared_ptr<TarquelleDoc>& doc() const { return doc_; }
    DocumentWindowState& windowState() const { return windowState_; }

    // The window toolbar's items ("Teleprompter", companion buttons, recording controls,
    // sidebar and inspector toggles); the window root places it.
    QToolBar* toolbar() const { return toolbar_; }
    QAction* sidebarToggle() const { return sidebarToggle_; }
    QAction* teleprompterAction() const { return teleprompter_; }
    // Places `widget` in the toolbar's middle group after the Teleprompter button and the
    // widgets placed there before it (the companion apps' buttons); returns its action,
    // whose deletion takes the widget away again.
    QAction* addBesideTeleprompter(QWidget* widget);

    DeckCardList* cardList() const { return cardList_; }
    QWidget* sidebar() const { return sidebar_; }
    // The inspector column; null while the inspector is not installed.
    QWidget* inspector() const { return inspector_; }
    bool showingSidebar() const;
    void setShowingSidebar(bool showing);

    double listWidth() const { return listWidth_; }
    // At least 240; stored for the window.
    void setListWidth(double width);

    MainArea mainArea() const { return mainArea_; }
    // The card the main area edits (none unless it shows the deck editor).
    std::shared_ptr<Card> editedCard() const;
    DeckEditor* deckEditor() const;

    // Cut, Copy, Paste and Delete of the selected cards.
    CardEditActions* cardEditActions() const { return cardEditActions_; }
    // The card the Card menu is for: the one whose text has focus, else the only selected
    // card (selected by its margin, say); none while several or no cards are selected.
    std::shared_ptr<Card> menuCard() const;
    // The Card menu's items for that card; the window holds their actions.
    CardSlideMenu* cardSlideMenu() const { return cardSlideMenu_; }
    // False (and nothing added) while the menu is for no card.
    bool fillCardMenu(QMenu& menu);
    // The selected cards in list order.
    std::vector<std::shared_ptr<Card>> selectedCardsInListOrder() const;

    // The main area's choice: the live preview while this document is the presented one
    // with a current card and demo mode off, else nothing for an empty selection, else
    // the first selected card in list order.
    static MainArea chooseMainArea(bool presentedHere, bool hasCurrentCard, bool demoMode, bool selectionEmpty);

public slots:
    // The Edit menu's card commands, taken while focus is in the window but in no text
    // editor (a card's text editor takes them for its text first).
    void cut();
    void copy();
    void paste();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolbar();
    void refreshMainArea();
    void selectFirstCard();
    // The width the list is shown at: the list width, as far as the window has room.
    int shownListWidth() const;
    void applyListWidth();
    // The toolbar toggle's check mark and title follow the sidebar.
    void refreshSidebarToggle();

    std::shared_ptr<TarquelleDoc> doc_;
    DocumentWindowState& windowState_;
    Presentation& presentation_;
    Settings& settings_;
    WindowSceneStorage& sceneStorage_;
    CardEditActions* cardEditActions_ = nullptr;
    CardSlideMenu* cardSlideMenu_ = nullptr;

    QToolBar* toolbar_ = nullptr;
    QAction* sidebarToggle_ = nullptr;
    QAction* teleprompter_ = nullptr;
    QPointer<QAction> besideTeleprompter_;   // the last item placed beside the Teleprompter button
    QSplitter* splitter_ = nullptr;
    QWidget* sidebar_ = nullptr;
    QWidget* inspector_ = nullptr;
    DeckCardList* cardList_ = nullptr;
    QWidget* editorColumn_ = nullptr;
    QStackedWidget* mainStack_ = nullptr;
    QWidget* emptyArea_ = nullptr;
    QWidget* livePreview_ = nullptr;
    QPointer<DeckEditor> deckEditor_;
    MainArea mainArea_ = MainArea::empty;
    double listWidth_ = defaultListWidth;
    bool appeared_ = false;
    bool applyingWidth_ = false;
};

} // namespace vantle
