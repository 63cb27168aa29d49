/*
 * Shows a main button that starts the document's presentation or moves it on, with previous and
 * stop buttons beside it when not compact. Changes in the presentation, the HUD service and the
 * script lead to refresh, which sets what is visible and swaps the main button's content between a
 * start row and a live label. Clicks and the space key go to the presentation, and the bar follows
 * the change signals instead of updating itself directly. The live label and the start-time editor
 * come from makers set for the whole process.
 */
#include "app/shell/views/ScriptNavigationBar.h"

#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/HUDService.h"
#include "app/shell/Presentation.h"
#include "app/shell/views/DocumentWindowState.h"
#include "app/shell/views/MediaGlyph.h"
#include "app/shell/views/ScriptNavigationMainButton.h"
#include "platform/dispatch/MainQueue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

namespace vantle {

namespace {

// Empty until set; the live form then falls back to a plain "Next" label.
ScriptNavigationBar::LiveLabelMaker& liveLabelMaker()
{
    static ScriptNavigationBar::LiveLabelMaker maker;
    return maker;
}

// Empty until set; the start row then has no editor. A maker set later does not alter a start row
// already built.
ScriptNavigationBar::StartTimeEditorMaker& startTimeEditorMaker()
{
    static ScriptNavigationBar::StartTimeEditorMaker maker;
    return maker;
}

QLabel* whiteLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: white;"));
    // The label lies on top of the main button, so it lets the mouse through for the click to
    // reach the button.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QLabel* symbolLabel(const QString& symbol, QWidget* parent)
{
    auto* label = whiteLabel(QString(), parent);
    label->setPixmap(MediaGlyph::pixmap(symbol, 14, Qt::white, parent->devicePixelRatioF()));
    return label;
}

} // namespace

void ScriptNavigationBar::setLiveLabelMaker(LiveLabelMaker maker) { liveLabelMaker() = std::move(maker); }

void ScriptNavigationBar::setStartTimeEditorMaker(StartTimeEditorMaker maker)
{
    startTimeEditorMaker() = std::move(maker);
}

ScriptNavigationBar::ScriptNavigationBar(std::shared_ptr<TarquelleDoc> document, bool compact,
                                         Presentation& presentation, DocumentWindowState* windowState,
                                         QWidget* parent)
    : QWidget(parent),
      document_(std::move(document)),
      compact_(compact),
      presentation_(presentation),
      windowState_(windowState)
{
    // The main button takes the room its row gives the bar.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The row must exist before makeIconButton runs, which appends to layout(). The order of the
    // calls is thus the order on screen: previous, main, stop.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    previous_ = makeIconButton(QStringLiteral("backward.end.fill"), "previous");
    previous_->setToolTip(QStringLiteral("Previous"));
    main_ = new ScriptNavigationMainButton(this);
    row->addWidget(main_, 1);
    stop_ = makeIconButton(QStringLiteral("stop.fill"), "stop");
    stop_->setToolTip(QStringLiteral("Stop"));

    connect(previous_, &QToolButton::clicked, this, [this] { presentation_.advance(document_, -1); });
    connect(main_, &QAbstractButton::clicked, this, &ScriptNavigationBar::startOrNext);
    // Ends in a later turn, so the press that asked for it has finished first.
    connect(stop_, &QToolButton::clicked, this, [this] {
        // The block holds the presentation and not the bar, so it does not matter if the bar is
        // gone by the time it runs. The presentation itself must still be there.
        Presentation* presentation = &presentation_;
        MainQueue::async([presentation] { presentation->finish(); });
    });
    // Space with no modifier, anywhere in the window; a focused text field takes its own
    // space first, so typing is never stolen.
    space_ = new QShortcut(QKeySequence(Qt::Key_Space), this);
    space_->setContext(Qt::WindowShortcut);
    connect(space_, &QShortcut::activated, this, &ScriptNavigationBar::startOrNext);

    connect(&presentation_, &ObservableObject::changed, this, &ScriptNavigationBar::refresh);
    // A build step played or undone changes whether a further step remains.
    connect(&HUDService::shared(), &ObservableObject::changed, this, &ScriptNavigationBar::refresh);
    if (document_ && document_->script())
        connect(document_->script().get(), &ObservableObject::changed, this, &ScriptNavigationBar::refresh);
    refresh();
}

QToolButton* ScriptNavigationBar::makeIconButton(const QString& symbol, const char* name)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(QIcon(MediaGlyph::pixmap(symbol, 16, Qt::white, devicePixelRatioF())));
    button->setAutoRaise(true);
    // The whole padded square takes clicks.
    button->setStyleSheet(QStringLiteral("QToolButton { padding: 8px; border: none; "
                                         "background: rgba(255, 255, 255, 3); }"));
    layout()->addWidget(button);
    return button;
}

// Tells whether this bar's document is the one presented. latestDoc comes first, and
// latestRegisteredDoc counts only while that is null. With neither set the answer is false, even
// for a bar without a document.
bool ScriptNavigationBar::isLive() const
{
    const auto& latest = presentation_.latestDoc.get();
    const auto& presented = latest ? latest : presentation_.latestRegisteredDoc;
    return presented && presented == document_;
}

void ScriptNavigationBar::refresh()
{
    const std::shared_ptr<Script> script = document_ ? document_->script() : nullptr;
    // Stays false without a document, a script or a current card. That hides the previous button,
    // and also guards the use of script on the next line. With a current card, index 0 hides the
    // button and index 3 shows it.
    const bool hasCurrent = script && script->currentCardId.get().has_value();
    // A current id that names no card counts as "not the first".
    previous_->setVisible(!compact_ && hasCurrent && script->currentCardIndex() != std::optional<int>(0));
    // Visibility follows the presentation's remaining steps, while being enabled depends on this
    // script having a current card, so the button can show greyed out.
    stop_->setVisible(!compact_ && presentation_.hasNextStep());
    stop_->setEnabled(hasCurrent);
    rebuildMainContent(isLive());
}

void ScriptNavigationBar::rebuildMainContent(bool live)
{
    // Only a change between the two forms rebuilds, so an editor in use keeps its focus.
    if (shownLive_ == int(live)) return;
    shownLive_ = int(live);
    if (live) {
        const auto& latest = presentation_.latestDoc.get();
        const auto presented = latest ? latest : presentation_.latestRegisteredDoc;
        QWidget* label = liveLabelMaker() ? liveLabelMaker()(presented, compact_, nullptr) : nullptr;
        if (!label) label = whiteLabel(QStringLiteral("Next"), nullptr);
        // Set here as well because a label from the maker may not have it; without it the label
        // would take the clicks meant for the main button.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        main_->setContent(label);
        // The live form has no editor, so the pointer must not go on naming the one from the start
        // row.
        startTimeEditor_ = nullptr;
    } else {
        main_->setContent(makeStartRow());
    }
}

QWidget* ScriptNavigationBar::makeStartRow()
{
    // The stretches on both sides centre the text and the editor, and push the play symbol to the
    // right edge.
    auto* start = new QWidget;
    auto* row = new QHBoxLayout(start);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(whiteLabel(QStringLiteral("Start"), start));
    // The editor works on the document's configuration, so a bar without a document gets none. The
    // maker may also return nullptr, which leaves the row with the text and symbol alone. Unlike
    // the labels, the editor keeps its mouse events so that it can be used inside the button.
    if (startTimeEditorMaker() && document_) {
        QWidget* editor = startTimeEditorMaker()(document_->configuration(), start);
        if (editor) {
            editor->setToolTip(QStringLiteral("Set countdown timer"));
            editor->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            row->addWidget(editor);
        }
        startTimeEditor_ = editor;
    }
    row->addStretch(1);
    row->addWidget(symbolLabel(QStringLiteral("play.fill"), start));
    return start;
}

// Serves both the main button and the space key. A press counts as a fresh start when there is no
// current card or another document is the one presented; a later press just advances. After a
// fresh start the inspector is opened on the dashboard with a delay.
void ScriptNavigationBar::startOrNext()
{
    // Decided before anything changes.
    const bool startingFresh = !presentation_.currentCard() || !isLive();
    presentation_.next(document_);
    if (!startingFresh) return;
    // The window state may be destroyed during the delay, so it is held weakly and tested when the
    // timer fires. Passing this as the timer's context drops the call if the bar goes first.
    QPointer<DocumentWindowState> state = windowState_;
    QTimer::singleShot(inspectorFollowUpMilliseconds, this, [state] {
        if (!state) return;
        state->inspectorTab = InspectorTab::dashboard;
        state->showingInspector = true;
    });
}

} // namespace vantle
