/*
 * Mirrors the script's cards as a column of plain text editors. Changes flow both ways: a change
 * of the card list queues a full rebuild of the column, and typing in an editor writes straight
 * into its card. Adding a card only edits the script, and the new editor then appears through that
 * same rebuild.
 */
#include "app/editor/window/CardListStandIn.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/DocumentWindowState.h"

#include <QScrollArea>
#include <QShortcut>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantle {

CardListStandIn::CardListStandIn(std::shared_ptr<TarquelleDoc> document, DocumentWindowState& windowState,
                                 QWidget* parent)
    : QWidget(parent), document_(std::move(document)), windowState_(windowState)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    rows_ = new QVBoxLayout(body);
    // This stretch stays the last item of the column: it pushes the editors to the top, and
    // rebuild counts on it being there.
    rows_->addStretch(1);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);
    auto* add = new QToolButton(this);
    add->setText(QStringLiteral("Add Card"));
    add->setObjectName(QStringLiteral("addCardButton"));
    connect(add, &QToolButton::clicked, this, &CardListStandIn::addCard);
    layout->addWidget(add);
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &CardListStandIn::addCard);
    // Queued, so the editors are not deleted while the code that changed the cards, possibly
    // called from one of them, is still running.
    document_->script()->sinkCards(this, [this](const Script::CardList&) {
        QMetaObject::invokeMethod(this, &CardListStandIn::rebuild, Qt::QueuedConnection);
    });
    rebuild();
}

void CardListStandIn::addCard()
{
    Script& script = *document_->script();
    script.changeCardsWithUndo(document_->undoManager(), [&script] { script.insertNewCard(nullptr); });
}

void CardListStandIn::rebuild()
{
    // Takes items from the front until only the stretch is left. The layout does not own the
    // widgets, so each editor is deleted as well as its item.
    while (rows_->count() > 1) {
        QLayoutItem* item = rows_->takeAt(0);
        delete item->widget();
        delete item;
    }
    for (const auto& card : document_->script()->cards()) {
        auto* editor = new QTextEdit;
        editor->setAcceptRichText(false);
        editor->setPlainText(card->text());
        editor->setMinimumHeight(80);
        // The editor must not keep a removed card alive; typing after the card is gone does
        // nothing.
        std::weak_ptr<Card> weak = card;
        connect(editor, &QTextEdit::textChanged, editor, [editor, weak] {
            // Writing only a differing text avoids needless changes of the card.
            if (auto c = weak.lock(); c && c->text() != editor->toPlainText()) c->setText(editor->toPlainText());
        });
        rows_->insertWidget(rows_->count() - 1, editor);
    }
}

} // namespace vantle
