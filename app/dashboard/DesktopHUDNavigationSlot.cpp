/*
 * Swaps the bar held in its layout whenever the presentation signals a change and its latest
 * document differs from the one last shown. Signals that leave the document alone only set the
 * visibility again.
 */
#include "app/dashboard/DesktopHUDNavigationSlot.h"

#include "app/shell/Presentation.h"
#include "app/shell/views/ScriptNavigationBar.h"

#include <QHBoxLayout>

namespace vantle {

DesktopHUDNavigationSlot::DesktopHUDNavigationSlot(Presentation& presentation, QWidget* parent)
    : QWidget(parent), presentation_(presentation)
{
    setObjectName(QStringLiteral("navigationBar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumWidth(260);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    connect(&presentation_, &ObservableObject::changed, this, &DesktopHUDNavigationSlot::refresh);
    refresh();
}

void DesktopHUDNavigationSlot::refresh()
{
    const std::shared_ptr<TarquelleDoc> document = presentation_.latestDoc.get();
    // Only another document makes a new bar, so the one in use keeps its hover state.
    if (document != shown_.lock() || (document && !bar_)) {
        delete bar_.data();
        // Held weakly, so this slot's own record does not keep a document alive once the
        // presentation moves on.
        shown_ = document;
        if (document) {
            bar_ = new ScriptNavigationBar(document, false, presentation_, nullptr, this);
            layout()->addWidget(bar_);
        }
    }
    // A slot without a parent is not shown here, since it would appear as a separate window.
    if (parentWidget() || !bar_) setVisible(bar_ != nullptr);
}

} // namespace vantle
