/*
 * Turns the Edit commands into calls on the pasteboard and on the script's card edits. The
 * selected cards are not stored: the selection function is asked again whenever a command or
 * canCopy runs, so a command acts on the selection of that moment. Only a failed paste is reported
 * from here, through the signal and a message box.
 */
#include "app/editor/window/CardEditActions.h"

#include "app/model/Card.h"
#include "app/model/CardCopies.h"
#include "app/model/CardPasteboard.h"
#include "app/model/Script.h"
#include "app/model/ScriptCardEdits.h"
#include "app/model/TarquelleDoc.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QWidget>

namespace vantle {

CardEditActions::CardEditActions(std::shared_ptr<TarquelleDoc> document, Selection selection, QWidget* host)
    : QObject(host), document_(std::move(document)), selection_(std::move(selection)), host_(host)
{
    setObjectName(QStringLiteral("CardEditActions"));
}

CardEditActions* CardEditActions::find(QWidget* widget)
{
    // The widget itself is tried before its ancestors. Only direct children count, so a card list
    // elsewhere in the window does not match, and the walk ends at the window. A null widget gives
    // null.
    for (; widget; widget = widget->parentWidget()) {
        if (auto* actions = widget->findChild<CardEditActions*>(QString(), Qt::FindDirectChildrenOnly)) return actions;
        if (widget->isWindow()) break;
    }
    return nullptr;
}

bool CardEditActions::canCopy() const { return !selection_().empty(); }

bool CardEditActions::canPaste() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Only the formats are looked at: the menu asks often, and the card data may be large.
    return data && (data->hasFormat(CardCopies::cardMimeType) || data->hasFormat(CardCopies::cardTypeIdentifier) ||
                    data->hasText() || data->hasHtml() || data->hasImage());
}

void CardEditActions::cut() { CardPasteboard::cutCards(*document_, selection_()); }

void CardEditActions::copy()
{
    // Asked once, so the test and the copy see the same cards. With nothing selected the clipboard
    // keeps what it holds.
    const auto cards = selection_();
    if (!cards.empty()) CardPasteboard::copyCards(*document_, cards);
}

void CardEditActions::paste()
{
    QString error;
    if (CardPasteboard::pasteFromClipboard(*document_, selection_(), &error)) return;
    emit pasteFailed(error);
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Paste"), error, QMessageBox::Ok,
                                host_ ? host_->window() : nullptr);
    // The box is shown without waiting for an answer, so it has to delete itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->show();
}

void CardEditActions::deleteSelection()
{
    ScriptCardEdits::deleteCards(*document_->script(), selection_(), document_->undoManager());
}

} // namespace vantle
