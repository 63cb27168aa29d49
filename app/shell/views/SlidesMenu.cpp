#include "app/shell/views/SlidesMenu.h"

#include "app/shell/views/DocumentController.h"
#include "app/shell/views/FocusedDocument.h"

namespace vantle {

namespace {
SlidesMenu::Content& installedContent()
{
    static SlidesMenu::Content content;
    return content;
}
} // namespace

void SlidesMenu::installContent(Content content) { installedContent() = std::move(content); }

SlidesMenu::SlidesMenu(FocusedDocument& document, QObject* parent)
    : QObject(parent), document_(document), menu_(std::make_unique<QMenu>(QStringLiteral("&Slides")))
{
    menu_->setObjectName(QStringLiteral("slidesMenu"));
    if (installedContent()) installedContent()(*menu_, document_);
    menus_.append(menu_.get());
    // Queued: the application knows its new active window only after the change is announced,
    // and a closed window's going away is announced by the document windows' list alone.
    connect(&document_, &FocusedDocument::changed, this, &SlidesMenu::refresh, Qt::QueuedConnection);
    connect(&DocumentController::shared(), &DocumentController::documentWindowsChanged, this, &SlidesMenu::refresh,
            Qt::QueuedConnection);
    refresh();
}

SlidesMenu::~SlidesMenu() = default;

void SlidesMenu::refresh()
{
    // The menu keeps its place in the menu bar, enabled for a focused document only.
    menu_->menuAction()->setEnabled(document_.document() != nullptr);
}

} // namespace vantle
