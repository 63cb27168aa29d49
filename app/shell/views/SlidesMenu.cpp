#include "app/shell/views/SlidesMenu.h"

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
    : QObject(parent), document_(document), menu_(std::make_unique<QMenu>(QStringLiteral("Slides")))
{
    menu_->setObjectName(QStringLiteral("slidesMenu"));
    if (installedContent()) installedContent()(*menu_, document_);
    menus_.append(menu_.get());
    connect(&document_, &FocusedDocument::changed, this, &SlidesMenu::refresh);
    refresh();
}

SlidesMenu::~SlidesMenu() = default;

void SlidesMenu::refresh()
{
    // No focused document window, no menu.
    menu_->menuAction()->setVisible(document_.document() != nullptr);
}

} // namespace vantle
