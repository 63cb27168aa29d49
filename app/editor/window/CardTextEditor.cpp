/*
 * Editors come from a replaceable factory, so rows can be built without knowing the concrete
 * class. The context menu helper joins the text's standard menu with a card submenu made afresh
 * for each request.
 */
#include "app/editor/window/CardTextEditor.h"

#include <QMenu>
#include <QScrollBar>
#include <QTextEdit>

namespace vantle {

const QString CardTextEditor::cardMenuTitle = QStringLiteral("Card");

namespace {

// Being local to the function, the factory is constructed on first use, whichever of make() and
// setFactory() comes first.
CardTextEditor::Factory& installedFactory()
{
    static CardTextEditor::Factory factory;
    return factory;
}

} // namespace

CardTextEditor* CardTextEditor::make(QWidget* parent)
{
    const auto& factory = installedFactory();
    if (!factory) qFatal("No card text editor is installed: install card editing before building a card row.");
    return factory(parent);
}

void CardTextEditor::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}

void CardTextEditor::offerCardMenuItems(QTextEdit* edit)
{
    // With this policy the edit emits a signal instead of opening its own menu.
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint& position) {
        // The request comes in viewport coordinates; the standard menu wants the document's.
        const QPoint scrolled(edit->horizontalScrollBar()->value(), edit->verticalScrollBar()->value());
        QMenu* menu = edit->createStandardContextMenu(position + scrolled);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The card menu gets the text menu as its parent, so both are deleted together on close.
        if (QMenu* card = cardMenuMaker_ ? cardMenuMaker_(menu) : nullptr) {
            card->setTitle(cardMenuTitle);
            menu->addSeparator();
            menu->addMenu(card);
        }
        menu->popup(edit->viewport()->mapToGlobal(position));
    });
}

} // namespace vantle
