/*
 * Arranges the sidebar, the card list and the editor column in a splitter, with an optional
 * inspector beside it and a toolbar. Two flows run through the class. refreshMainArea chooses the
 * page of the editor column from the presentation, the settings, the selection and the script, and
 * makes or deletes the card's editor to match. The wanted list width lives in listWidth_ and the
 * scene storage, and applyListWidth turns it into splitter sizes whenever the window or the
 * sidebar changes. The card menu and edit commands ask for their cards through callbacks at the
 * time of use.
 */
#include "app/editor/window/DeckEditorWindow.h"

#include "app/editor/inspector/InspectorViewMakers.h"
#include "app/editor/window/CardEditActions.h"
#include "app/editor/window/CardSlideMenu.h"
#include "app/editor/window/DeckCardList.h"
#include "app/editor/window/DeckCardListBody.h"
#include "app/editor/window/DeckEditor.h"
#include "app/editor/window/EditorPanels.h"
#include "app/editor/window/SidebarCardPreview.h"
#include "app/editor/window/StudioSidebar.h"
#include "app/editor/window/ToolbarButton.h"
#include "app/editor/window/WindowSceneStorage.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/output/views/RecordingControls.h"
#include "app/output/views/ToolbarRecordingControls.h"
#include "app/shell/Presentation.h"
#include "app/shell/Settings.h"
#include "app/shell/VideoSourcesState.h"
#include "app/shell/views/DocumentWindowState.h"
#include "app/shell/views/ScriptNavigationBar.h"
#include "app/shell/views/WindowState.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSplitter>
#include <QEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vantle {

// Widths are stored under this key; with another key, saved widths would no longer be found and
// the default would apply.
const QString DeckEditorWindow::listWidthKey = QStringLiteral("deck-cards-list-width");

namespace {

// The teleprompter's picture: a screen with lines of text, from the icon theme where it has one.
QIcon teleprompterIcon()
{
    // The theme's icon is preferred; the drawing below is the fallback for themes without one.
    const QIcon themed = QIcon::fromTheme(QStringLiteral("x-office-presentation"));
    if (!themed.isNull()) return themed;
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(4, 6, 40, 30), 4, 4);
    painter.drawLine(QPointF(24, 36), QPointF(24, 43));
    painter.drawLine(QPointF(15, 43), QPointF(33, 43));
    painter.setPen(QPen(QColor(90, 90, 90), 2.5));
    // Three text lines at heights 14, 21 and 28, each 4 shorter than the one before: they end at
    // 37, 33 and 29.
    for (int line = 0; line < 3; ++line) painter.drawLine(QPointF(11, 14 + line * 7), QPointF(37 - line * 4, 14 + line * 7));
    return QIcon(picture);
}

// Keeps `balance` as wide as `watched` asks to be, from before the toolbar lays out the
// new width (and none while `watched` is hidden).
class WidthMirror : public QObject {
public:
    // The mirror is a child of the balance widget and goes with it, and Qt then drops the event
    // filter too.
    WidthMirror(QWidget* watched, QWidget* balance) : QObject(balance), watched_(watched), balance_(balance)
    {
        watched->installEventFilter(this);
        mirror();
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        const auto type = event->type();
        // A layout request arrives when the watched widget's contents ask for another size. The
        // two parent events report it being shown or hidden explicitly, even while the window is
        // not on screen.
        if (object == watched_ && (type == QEvent::LayoutRequest || type == QEvent::ShowToParent || type == QEvent::HideToParent))
            mirror();
        // The event is only observed; returning true would keep it from the watched widget.
        return false;
    }

private:
    void mirror() { balance_->setFixedWidth(watched_->isHidden() ? 0 : watched_->sizeHint().width()); }

    QWidget* watched_;
    QWidget* balance_;
};

} // namespace

DeckEditorWindow::DeckEditorWindow(std::shared_ptr<TarquelleDoc> doc, DocumentWindowState& windowState,
                                   Presentation& presentation, Settings& settings, WindowSceneStorage& sceneStorage,
                                   QWidget* parent)
    : QWidget(parent), doc_(std::move(doc)), windowState_(windowState), presentation_(presentation),
      settings_(settings), sceneStorage_(sceneStorage)
{
    setObjectName(QStringLiteral("DeckEditorWindow"));
    // With nothing stored the default applies, and a stored width below the minimum is raised to
    // it.
    listWidth_ = std::max(sceneStorage_.doubleValue(listWidthKey).value_or(defaultListWidth), minimumListWidth);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("deckSplitter"));
    splitter_->setHandleWidth(handleWidth);
    // Dragging a handle cannot squeeze a pane to nothing, so the sidebar disappears through its
    // toggle and not by a drag.
    splitter_->setChildrenCollapsible(false);
    layout->addWidget(splitter_);

    sidebar_ = new StudioSidebar(doc_, windowState_, VideoSourcesState::shared(), doc_->undoManager(), splitter_);
    sidebar_->setMinimumWidth(SidebarCardPreview::thumbnailSize.width() + SidebarCardPreview::numberGutter + 30);
    // Hidden before the toolbar is built, so the toggle starts unchecked with the text for showing
    // it.
    sidebar_->hide();
    splitter_->addWidget(sidebar_);

    cardList_ = new DeckCardList(doc_, windowState_, doc_->undoManager(), splitter_);
    cardList_->setMinimumWidth(int(minimumListWidth));
    splitter_->addWidget(cardList_);

    editorColumn_ = new QWidget(splitter_);
    editorColumn_->setObjectName(QStringLiteral("editorColumn"));
    editorColumn_->setMinimumWidth(minimumEditorWidth);
    // Without this the palette's black window colour would not be painted. The white text colour
    // passes on to child widgets that set none of their own.
    editorColumn_->setAutoFillBackground(true);
    QPalette black = editorColumn_->palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    editorColumn_->setPalette(black);
    auto* column = new QVBoxLayout(editorColumn_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(8, 8, 8, 8);
    top->addWidget(new ScriptNavigationBar(doc_, false, presentation_, &windowState_, editorColumn_));
    auto* divider = new QFrame(editorColumn_);
    divider->setObjectName(QStringLiteral("navigationDivider"));
    divider->setFrameShape(QFrame::VLine);
    divider->setMaximumHeight(30);
    // One plain line in a separator grey: the sunken line of the light palette shows as a
    // white bar on the black column.
    divider->setFrameShadow(QFrame::Plain);
    QPalette separator = divider->palette();
    separator.setColor(QPalette::WindowText, QColor(0x48, 0x48, 0x4c));
    divider->setPalette(separator);
    top->addWidget(divider);
    auto* recording = new output::RecordingControls(doc_, editorColumn_);
    // The divider parts the navigation from the recording controls, and goes with them.
    divider->setVisible(!recording->isHidden());
    connect(recording, &output::RecordingControls::shownChanged, divider, &QWidget::setVisible);
    top->addWidget(recording);
    top->addStretch(1);
    column->addLayout(top);
    QWidget* movies = EditorPanels::movieControls(editorColumn_);
    movies->setContentsMargins(8, 0, 8, 8);
    column->addWidget(movies);
    mainStack_ = new QStackedWidget(editorColumn_);
    mainStack_->setObjectName(QStringLiteral("editorMainArea"));
    // The empty page and the live preview last as long as the window and are just switched to; the
    // page with the card's editor is made and deleted by refreshMainArea.
    emptyArea_ = new QWidget(mainStack_);
    emptyArea_->setObjectName(QStringLiteral("emptyEditorArea"));
    mainStack_->addWidget(emptyArea_);
    livePreview_ = EditorPanels::virtualCameraPreview(doc_, mainStack_);
    mainStack_->addWidget(livePreview_);
    column->addWidget(mainStack_, 1);
    splitter_->addWidget(editorColumn_);
    // The editor column, pane 2, takes the extra room when the window grows, while the sidebar and
    // the list keep their widths.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 0);
    splitter_->setStretchFactor(2, 1);
    // The handles between the dark list and the black column are dark too, not a light
    // band beside Start.
    for (int i = 1; i < splitter_->count(); ++i) {
        // The loop starts at 1 because the handle at index 0, before the first pane, is always
        // hidden.
        QSplitterHandle* handle = splitter_->handle(i);
        QPalette dark = handle->palette();
        dark.setColor(QPalette::Window, DeckCardListBody::background());
        handle->setPalette(dark);
        handle->setAutoFillBackground(true);
    }
    connect(splitter_, &QSplitter::splitterMoved, this, [this] {
        // A width that applyListWidth has narrowed to fit the window must not be stored as the
        // width the user wants.
        if (applyingWidth_) return;
        setListWidth(cardList_->width());
    });

    // The inspector column on the right, shown while the window state says so.
    if (const auto& makeInspector = InspectorViewMakers::installed().inspectorView) {
        // The inspector goes into the outer layout and not into the splitter, where applyListWidth
        // expects exactly three panes. The maker may return null, and the window then has no
        // inspector.
        inspector_ = makeInspector(doc_, windowState_, this);
        if (inspector_) {
            layout->addWidget(inspector_);
            inspector_->setVisible(windowState_.showingInspector.get());
            windowState_.showingInspector.sink(this, [this](bool showing) { inspector_->setVisible(showing); });
        }
    }

    // Has to follow the creation of the sidebar, whose state the toolbar's toggle reads.
    buildToolbar();
    // The selection is passed as a callback, so the actions see the cards selected when they run,
    // not those selected now.
    cardEditActions_ = new CardEditActions(doc_, [this] { return selectedCardsInListOrder(); }, cardList_);
    cardSlideMenu_ = new CardSlideMenu(this, [this] { return menuCard(); }, [this] { return doc_->undoManager(); });

    // Everything the main area's choice reads.
    connect(&presentation_, &ObservableObject::changed, this, &DeckEditorWindow::refreshMainArea);
    connect(&settings_, &ObservableObject::changed, this, &DeckEditorWindow::refreshMainArea);
    // Queued, so on this path refreshMainArea runs after the code that changed the selection or
    // the script has returned. It may delete the card's editor, which would be unsafe while that
    // editor's own code is still on the stack.
    const auto later = [this] { QMetaObject::invokeMethod(this, &DeckEditorWindow::refreshMainArea, Qt::QueuedConnection); };
    windowState_.selectedCards.sink(this, [later](const auto&) { later(); });
    // The layout shortcuts work for the card the menu is for, however it was chosen.
    const auto refreshCardMenu = [this] { QMetaObject::invokeMethod(cardSlideMenu_, &CardSlideMenu::refresh, Qt::QueuedConnection); };
    windowState_.selectedCards.sink(this, [refreshCardMenu](const auto&) { refreshCardMenu(); });
    windowState_.focusedCard.sink(this, [refreshCardMenu](const auto&) { refreshCardMenu(); });
    // The script's current card too, which decides whether a presented document shows its preview.
    connect(doc_->script().get(), &ObservableObject::changed, this, later);
    // Makes the first choice, since the connections above report later changes only.
    refreshMainArea();
}

DeckEditorWindow::~DeckEditorWindow() = default;

void DeckEditorWindow::buildToolbar()
{
    toolbar_ = new QToolBar(QStringLiteral("Toolbar"), this);
    toolbar_->setObjectName(QStringLiteral("deckEditorToolbar"));
    toolbar_->setMovable(false);
    sidebarToggle_ = toolbar_->addAction(QIcon::fromTheme(QStringLiteral("sidebar-show")), QStringLiteral("Show Sidebar"));
    sidebarToggle_->setObjectName(QStringLiteral("sidebarToggle"));
    sidebarToggle_->setCheckable(true);
    // Set before the signal is connected, so the toggle's first state does not act on the sidebar.
    refreshSidebarToggle();
    connect(sidebarToggle_, &QAction::toggled, this, &DeckEditorWindow::setShowingSidebar);

    // The principal items sit in the middle of the toolbar.
    auto* leading = new QWidget(toolbar_);
    // This spacer and the trailing one expand alike and share the spare width, which centres what
    // lies between them.
    leading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar_->addWidget(leading);
    // Opens and closes the teleprompter window as the View menu's item does, and stays
    // highlighted while the window is open.
    WindowState& teleprompterState = WindowState::shared();
    auto* teleprompter = new ToolbarButton(QStringLiteral("Teleprompter"), teleprompterIcon(),
                                           teleprompterState.teleprompterWindowVisible.get(), 24,
                                           [&teleprompterState] { teleprompterState.toggleTeleprompterWindow(); }, toolbar_);
    teleprompter->setObjectName(QStringLiteral("teleprompterButton"));
    // The button is the receiver, so the connection to the shared state ends when the button is
    // deleted and the captured pointer is not used after that.
    connect(&teleprompterState, &ObservableObject::changed, teleprompter, [teleprompter, &teleprompterState] {
        teleprompter->setHighlighted(teleprompterState.teleprompterWindowVisible.get());
    });
    // The recording controls change width as a recording starts and runs; a space as wide
    // before the principal items keeps those where they are.
    auto* balance = new QWidget(toolbar_);
    balance->setObjectName(QStringLiteral("recordingBalance"));
    toolbar_->addWidget(balance);
    // Kept as the place from which addBesideTeleprompter counts.
    teleprompter_ = toolbar_->addWidget(teleprompter);
    auto* recording = new output::ToolbarRecordingControls(toolbar_);
    new WidthMirror(recording, balance);
    toolbar_->addWidget(recording);
    auto* trailing = new QWidget(toolbar_);
    trailing->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar_->addWidget(trailing);
    // Both the maker and the widget it returns are optional. The binding lets the buttons change
    // showingInspector, and the constructor's sink then shows or hides the inspector.
    if (const auto& makeButtons = InspectorViewMakers::installed().inspectorToolbar)
        if (QWidget* buttons = makeButtons(Binding<bool>::to(windowState_.showingInspector), windowState_, toolbar_))
            toolbar_->addWidget(buttons);
}

QAction* DeckEditorWindow::addBesideTeleprompter(QWidget* widget)
{
    const QList<QAction*> items = toolbar_->actions();
    // Inserts after the widget added last, or after the teleprompter button when there is none, so
    // widgets stand in the order of the calls. With the recording controls R behind the button T,
    // adding A and then B gives T, A, B, R. If the anchor is not in the toolbar, the widget goes
    // to the end.
    const QAction* after = besideTeleprompter_ ? besideTeleprompter_.data() : teleprompter_;
    const qsizetype at = items.indexOf(after);
    QAction* before = at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr;
    QAction* added = before ? toolbar_->insertWidget(before, widget) : toolbar_->addWidget(widget);
    besideTeleprompter_ = added;
    return added;
}

// isHidden reflects the explicit setting, so the answer is right before the window is first shown,
// when isVisible would be false for the sidebar either way.
bool DeckEditorWindow::showingSidebar() const { return !sidebar_->isHidden(); }

void DeckEditorWindow::setShowingSidebar(bool showing)
{
    // Returning early when nothing changes also ends any call that comes back from the toggle.
    if (showing == showingSidebar()) return;
    sidebar_->setVisible(showing);
    refreshSidebarToggle();
    // Comes after the visibility change, because the width calculation asks whether the sidebar is
    // showing.
    applyListWidth();
}

void DeckEditorWindow::refreshSidebarToggle()
{
    // The toggle names what it will do; its picture (the sidebar) and its checked state
    // show whether the sidebar is there.
    const bool showing = showingSidebar();
    // Without the blocker, setChecked would emit toggled and call setShowingSidebar again from
    // within itself.
    const QSignalBlocker blocker(sidebarToggle_);
    sidebarToggle_->setChecked(showing);
    sidebarToggle_->setText(showing ? QStringLiteral("Hide Sidebar") : QStringLiteral("Show Sidebar"));
}

int DeckEditorWindow::shownListWidth() const
{
    // Starts from the wanted width and narrows a copy, so listWidth_ keeps what the user chose.
    double width = listWidth_;
    // The editor column keeps its room: a list wider than the window leaves beside it
    // shows narrower until the window grows, and keeps its width all the same.
    if (isVisible() || testAttribute(Qt::WA_Resized)) {
        // The sidebar takes its own width and one handle from the room. If the handle were 1 and
        // the editor minimum 500, a window of 900 without a sidebar would leave 399, and a wanted
        // width of 450 would show as 399.
        const int sidebar = showingSidebar() ? sidebar_->width() + handleWidth : 0;
        const double room = this->width() - sidebar - handleWidth - minimumEditorWidth;
        // The list's minimum is applied last and wins, even when the room is smaller than it or
        // negative.
        width = std::max(std::min(width, room), minimumListWidth);
    }
    return int(width);
}

void DeckEditorWindow::setListWidth(double width)
{
    // Limited by the minimum but not by the window's present room, so a width too large for now is
    // stored and shows again once the window grows.
    listWidth_ = std::max(width, minimumListWidth);
    sceneStorage_.setDoubleValue(listWidthKey, listWidth_);
    applyListWidth();
}

void DeckEditorWindow::applyListWidth()
{
    QList<int> sizes = splitter_->sizes();
    // The sizes below are for exactly three panes, so nothing is done while the splitter holds
    // another number.
    if (sizes.size() != 3) return;
    // The new sizes share out the same total, in which a hidden pane counts 0. Sizes of 0, 300 and
    // 700 with a list of 350 become 0, 350 and 650.
    const int total = sizes[0] + sizes[1] + sizes[2];
    // A sidebar that was just shown still has size 0 and gets 200, or its size hint if that is
    // larger. One already laid out keeps its size unless the hint is larger: with a hint of 180, a
    // size of 240 stays 240.
    const int sidebar = showingSidebar() ? std::max(sidebar_->sizeHint().width(), sizes[0] > 0 ? sizes[0] : 200) : 0;
    const int list = shownListWidth();
    applyingWidth_ = true;
    splitter_->setSizes({sidebar, list, std::max(total - sidebar - list, minimumEditorWidth)});
    applyingWidth_ = false;
}

void DeckEditorWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Worked out anew from listWidth_ on every resize, so a list narrowed by a small window widens
    // again with it.
    applyListWidth();
}

void DeckEditorWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as when a minimized window is
    // restored; the selection and the widths are then left as they are.
    if (event->spontaneous()) return;
    applyListWidth();
    selectFirstCard();
}

void DeckEditorWindow::selectFirstCard()
{
    const auto& cards = doc_->script()->cards();
    if (cards.empty()) return;
    // Replaces whatever was selected before. In an empty script the selection is left untouched.
    windowState_.selectedCards = std::vector<std::shared_ptr<Card>>{cards.front()};
}

DeckEditorWindow::MainArea DeckEditorWindow::chooseMainArea(bool presentedHere, bool hasCurrentCard, bool demoMode,
                                                            bool selectionEmpty)
{
    // The live preview wins over the selection. In demo mode, or without a current card, even a
    // presented document falls through to the choice by selection.
    if (presentedHere && hasCurrentCard && !demoMode) return MainArea::livePreview;
    return selectionEmpty ? MainArea::empty : MainArea::deckEditor;
}

std::shared_ptr<Card> DeckEditorWindow::editedCard() const
{
    // While the live preview or the empty area shows, no card counts as edited, whatever is
    // selected.
    return mainArea_ == MainArea::deckEditor && deckEditor_ ? deckEditor_->card() : nullptr;
}

DeckEditor* DeckEditorWindow::deckEditor() const { return deckEditor_; }

std::vector<std::shared_ptr<Card>> DeckEditorWindow::selectedCardsInListOrder() const
{
    const auto& selection = windowState_.selectedCards.get();
    std::vector<std::shared_ptr<Card>> ordered;
    // Walking the script's cards and not the selection gives list order, and drops selected cards
    // the script no longer contains.
    for (const auto& card : doc_->script()->cards())
        if (std::any_of(selection.begin(), selection.end(), [&](const auto& c) { return c->hasSameID(card.get()); }))
            ordered.push_back(card);
    return ordered;
}

std::shared_ptr<Card> DeckEditorWindow::menuCard() const
{
    // A focused card wins over the selection. Without one, the menu needs exactly one selected
    // card, so two selected cards give none.
    if (auto focused = windowState_.focusedCard.get()) return focused;
    const auto selected = selectedCardsInListOrder();
    return selected.size() == 1 ? selected.front() : nullptr;
}

bool DeckEditorWindow::fillCardMenu(QMenu& menu)
{
    // Returning false leaves the menu untouched and tells the caller there is no card to fill it
    // for.
    if (!menuCard()) return false;
    cardSlideMenu_->fill(menu);
    return true;
}

void DeckEditorWindow::refreshMainArea()
{
    const auto& selection = windowState_.selectedCards.get();
    // The first selected card in list order (the selection itself has no order); a
    // selected card no longer in the script is still previewed when nothing else is.
    const auto ordered = selectedCardsInListOrder();
    std::shared_ptr<Card> chosen = ordered.empty() ? nullptr : ordered.front();
    if (!chosen && !selection.empty()) chosen = selection.front();
    const bool presentedHere = presentation_.latestDoc.get() == doc_;
    // Passes whether a card was chosen, so a selected card missing from the script still counts as
    // a selection.
    mainArea_ = chooseMainArea(presentedHere, presentation_.currentCard() != nullptr, settings_.demoMode.get(), !chosen);

    switch (mainArea_) {
    case MainArea::livePreview:
        // Deleting the editor also takes its page out of the stack and clears the guarded pointer,
        // so deckEditor() returns null afterwards.
        delete deckEditor_.data();
        mainStack_->setCurrentWidget(livePreview_);
        break;
    case MainArea::empty:
        delete deckEditor_.data();
        mainStack_->setCurrentWidget(emptyArea_);
        break;
    case MainArea::deckEditor:
        // An editor already showing the chosen card is kept, so a refresh for some other reason
        // does not rebuild it. The comparison is by object, so another object with the same id
        // gets a new editor.
        if (!deckEditor_ || deckEditor_->card() != chosen) {
            delete deckEditor_.data();
            deckEditor_ = new DeckEditor(doc_, VideoSourcesState::shared(), chosen, mainStack_);
            // The page has to be in the stack before setCurrentWidget can switch to it.
            mainStack_->addWidget(deckEditor_);
        }
        mainStack_->setCurrentWidget(deckEditor_);
        break;
    }
}

void DeckEditorWindow::cut() { cardEditActions_->cut(); }

void DeckEditorWindow::copy() { cardEditActions_->copy(); }

void DeckEditorWindow::paste() { cardEditActions_->paste(); }

} // namespace vantle
