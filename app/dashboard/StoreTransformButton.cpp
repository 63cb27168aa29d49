/*
 * Fills a menu with an item whose title, presence and effect depend on the source the presenting
 * host shows. The source is looked up when the menu is filled and again when the item is chosen.
 * The caption is a second action, disabled so that it cannot be chosen.
 */
#include "app/dashboard/StoreTransformButton.h"

#include "app/shell/AppState.h"
#include "app/shell/Presentable.h"
#include "app/shell/Presentation.h"
#include "app/shell/PresentingHost.h"

#include <QMenu>

namespace vantle {

namespace {

// Gives null both without a presenting host and when the host shows nothing, so callers need a
// single test.
std::shared_ptr<Presentable> presented(const Presentation& presentation)
{
    const PresentingHost* host = presentation.currentPresentingHost();
    return host ? host->presentable() : nullptr;
}

} // namespace

std::optional<QString> StoreTransformButton::title(const Presentation& presentation)
{
    const auto presentable = presented(presentation);
    if (!presentable) return std::nullopt;
    return QStringLiteral("Save Zoom for ") + presentable->title().value_or(QStringLiteral("Share"));
}

QAction* StoreTransformButton::addTo(QMenu& menu, Presentation& presentation, AppState& appState)
{
    const auto text = title(presentation);
    if (!text) return nullptr;
    QAction* item = menu.addAction(*text);
    item->setObjectName(QStringLiteral("StoreTransformButton"));
    // The lambda holds both objects by reference, so they must outlive the menu's item.
    QObject::connect(item, &QAction::triggered, &menu,
                     [&presentation, &appState] { store(presentation, appState); });
    QAction* line = menu.addAction(QString::fromLatin1(caption));
    line->setEnabled(false);
    QFont font = line->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    line->setFont(font);
    return item;
}

void StoreTransformButton::store(Presentation& presentation, AppState& appState)
{
    // The host may have changed since the menu was built: save for what is shown now.
    if (const auto presentable = presented(presentation)) presentable->saveZoom(appState.sharedContentTransform());
}

} // namespace vantle
