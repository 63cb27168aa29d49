/*
 * Keeps the column in line with the window state by comparing keys. A change signal from the
 * window state or the watched card queues a check, contentKey() sums up what should be shown, and
 * rebuild() replaces the whole page only when that key differs from the shown one. Changes that
 * leave the key alone are left to the editor on the page.
 */
#include "app/editor/inspector/panel/InspectorView.h"

#include "app/dashboard/DashboardView.h"
#include "app/editor/inspector/panel/InspectorCardEditor.h"
#include "app/editor/inspector/panel/InspectorDocumentTab.h"
#include "app/editor/inspector/panel/MultiCardEditor.h"
#include "app/model/Card.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Presentation.h"
#include "app/shell/views/DocumentWindowState.h"

#include <QTimer>
#include <QVBoxLayout>

namespace vantle {

InspectorView::InspectorView(std::shared_ptr<TarquelleDoc> document, DocumentWindowState& windowState,
                             Presentation& presentation, QWidget* parent)
    : QScrollArea(parent), document_(std::move(document)), windowState_(windowState), presentation_(presentation)
{
    setObjectName(QStringLiteral("inspectorView"));
    setMinimumWidth(columnMinimumWidth);
    setMaximumWidth(columnMaximumWidth);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    setBackgroundRole(QPalette::AlternateBase);
    connect(&windowState_, &ObservableObject::changed, this, &InspectorView::scheduleRebuild);
    rebuild();
}

// On the card tab the ids of the selected cards follow the tab number, so selecting other cards,
// or the same ones in another order, gives a new key. On other tabs the selection is left out and
// does not cause a rebuild.
QString InspectorView::contentKey() const
{
    const InspectorTab tab = windowState_.inspectorTab.get();
    QString key = QString::number(int(tab));
    if (tab != InspectorTab::card) return key;
    for (const auto& card : windowState_.selectedCards.get())
        key += QLatin1Char(' ') + card->id().toString(QUuid::WithoutBraces);
    // One card: whether (and which) slide it has decides between its editor and nothing.
    if (windowState_.selectedCards.get().size() == 1)
        key += QStringLiteral(" slide:") +
               QString::number(quintptr(windowState_.selectedCards.get().front()->slide.get().get()), 16);
    return key;
}

// Several signals in one turn of the event loop lead to a single check. The flag is cleared before
// the check, so a change made during it can queue the next one.
void InspectorView::scheduleRebuild()
{
    if (rebuildQueued_) return;
    rebuildQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        rebuildQueued_ = false;
        rebuildIfNeeded();
    });
}

void InspectorView::rebuildIfNeeded()
{
    if (contentKey() != shownKey_) rebuild();
}

void InspectorView::rebuild()
{
    // Stored before the page is built, so the key describes the state this page is made from.
    shownKey_ = contentKey();
    // Drops only the connections from the old card; the one from the window state has another
    // sender and stays.
    if (watchedCard_) disconnect(watchedCard_, nullptr, this, nullptr);
    watchedCard_ = nullptr;

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 10, 10, 10);
    QWidget* shown = nullptr;
    content_ = Content::nothing;
    switch (windowState_.inspectorTab.get()) {
    case InspectorTab::card: {
        const auto& selection = windowState_.selectedCards.get();
        if (selection.size() == 1) {
            const auto& card = selection.front();
            // The card's slide can come or go; the editor follows it.
            watchedCard_ = card.get();
            // Connected even when the card has no slide, since otherwise a slide added later would
            // go unnoticed.
            connect(card.get(), &ObservableObject::changed, this, &InspectorView::scheduleRebuild);
            if (const auto slide = card->slide.get()) {
                shown = new InspectorCardEditor(document_, card, slide, windowState_, presentation_, page);
                content_ = Content::cardEditor;
            }
        } else if (selection.size() >= 2) {
            shown = new MultiCardEditor(document_, windowState_, presentation_, page);
            content_ = Content::multiCardEditor;
        }
        break;
    }
    case InspectorTab::doc:
        shown = new InspectorDocumentTab(document_, windowState_, page);
        content_ = Content::document;
        break;
    case InspectorTab::dashboard:
        shown = new DashboardView(false, page);
        content_ = Content::dashboard;
        break;
    case InspectorTab::search: break;
    }
    if (shown) layout->addWidget(shown);
    // Takes up the spare height, so the content stays at the top of the column.
    layout->addStretch(1);
    content_widget_ = shown;

    // The old page may hold the control whose signal led here: it goes later, out of sight.
    if (QWidget* old = takeWidget()) {
        // takeWidget() has to come before setWidget(), which deletes the widget it replaces at
        // once.
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    setWidget(page);
}

} // namespace vantle
