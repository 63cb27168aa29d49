#include "app/editor/window/DocumentWindowRoot.h"

#include "app/control/MimoLiveClient.h"
#include "app/editor/window/DeckEditorWindow.h"
#include "app/editor/window/WindowSceneStorage.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Color.h"
#include "app/shell/Presentation.h"
#include "app/shell/Settings.h"
#include "app/shell/VantleTip.h"
#include "app/shell/views/DocumentWindow.h"
#include "app/shell/views/DocumentWindowState.h"
#include "platform/core/Defaults.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace vantle {

DocumentWindowRoot::DocumentWindowRoot(std::shared_ptr<TarquelleDoc> document, DocumentWindowState& windowState,
                                       UndoManager*, Presentation& presentation, Settings& settings, QWidget* parent)
    : QWidget(parent), document_(std::move(document)), windowState_(windowState), presentation_(presentation),
      sceneStorage_(std::make_unique<WindowSceneStorage>(Defaults::standard(), [&windowState] { return windowState.url(); }))
{
    setObjectName(QStringLiteral("DocumentWindowRoot"));
    // The window's controls keep the system font: the View menu's text size is the card
    // text's, which the card text views scale themselves.
    applyAccent();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    editor_ = new DeckEditorWindow(document_, windowState_, presentation_, settings, *sceneStorage_, this);
    layout->addWidget(editor_);

    // The window's focus among card text editors, copied into the published focusedCard on
    // every change (to none as well) and once now, so it starts as the focus is.
    windowState_.focus.sink(this, [this](const std::optional<DeckCardListField>& field) {
        windowState_.focusedCard = field ? field->card : nullptr;
    });
    windowState_.focusedCard = windowState_.focus.get() ? windowState_.focus.get()->card : nullptr;

    // mimoLive's documents and layer sets may have changed while the program was in the
    // background: each window asks for them again whenever the program becomes active.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) MimoLiveClient::shared().refresh();
    });
}

DocumentWindowRoot::~DocumentWindowRoot() = default;

QColor DocumentWindowRoot::accentColor() { return Color::brandRaspberry(); }

void DocumentWindowRoot::applyAccent()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Highlight, accentColor());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, accentColor());
    setPalette(palette);
}

void DocumentWindowRoot::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    presentation_.registerDocument(document_);
    // Once a document window has been shown, the tip to start a new document is done.
    VantleTip::Tip(VantleTip::startNewDoc).invalidate(VantleTip::Tip::InvalidationReason::actionPerformed);

    QWidget* top = window();
    if (top != watchedWindow_) {
        if (watchedWindow_) watchedWindow_->removeEventFilter(this);
        watchedWindow_ = top;
        top->installEventFilter(this);
        if (auto* main = qobject_cast<QMainWindow*>(top)) {
            main->addToolBar(Qt::TopToolBarArea, editor_->toolbar());
            main->setUnifiedTitleAndToolBarOnMac(true);
        }
        // Saved under a new name, the window keeps its layout state under that name too.
        if (auto* documentWindow = qobject_cast<DocumentWindow*>(top))
            connect(documentWindow, &DocumentWindow::saved, editor_, [this] { editor_->setListWidth(editor_->listWidth()); });
    }
    if (top->isActiveWindow()) presentation_.focusedDoc = std::weak_ptr<TarquelleDoc>(document_);
}

bool DocumentWindowRoot::eventFilter(QObject* watched, QEvent* event)
{
    // The window became active: its document is the focused one. Deactivation leaves it.
    if (watched == watchedWindow_ && event->type() == QEvent::WindowActivate)
        presentation_.focusedDoc = std::weak_ptr<TarquelleDoc>(document_);
    return QWidget::eventFilter(watched, event);
}

} // namespace vantle
