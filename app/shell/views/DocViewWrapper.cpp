/*
 * Shows a script's cards as a plain list until the installed maker supplies an editor widget to
 * take the list's place. A new card list rebuilds the rows, while a change of one card's text goes
 * to the row that carries the card's address. Selected rows are matched back to cards by the same
 * address, and copy, cut and paste hand those cards to CardPasteboard. The maker is shared by all
 * wrappers in the process, whereas each wrapper keeps the editor made for it.
 */
#include "app/shell/views/DocViewWrapper.h"

#include "app/model/Card.h"
#include "app/model/CardPasteboard.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/ResizableFont.h"
#include "platform/core/UndoManager.h"

#include <QListWidget>
#include <QMessageBox>
#include <QVBoxLayout>

namespace vantle {

namespace {
// Items remember the card object they show; ids need not be unique while a paste or an
// undo is under way.
constexpr int kCardRole = Qt::UserRole;

// A function-local static is built on the first call, so a maker can be installed at any point of
// start-up, whatever the order of static initialisation.
DocViewWrapper::EditorMaker& installedEditor()
{
    static DocViewWrapper::EditorMaker maker;
    return maker;
}

// Compares ownership, not addresses, so an expired entry is never taken for a new card that reuses
// its memory.
bool sameCard(const std::weak_ptr<Card>& a, const std::shared_ptr<Card>& b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}
} // namespace

DocViewWrapper::DocViewWrapper(File file, TarquelleDocHelper* helper, Settings& settings, double fontScale,
                               UndoManager* undoManager, QWidget* parent)
    : QWidget(parent),
      file_(std::move(file)),
      helper_(helper),
      settings_(settings),
      fontScale_(fontScale),
      undoManager_(undoManager),
      cardList_(new QListWidget(this))
{
    setObjectName(QStringLiteral("DocViewWrapper"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    cardList_->setObjectName(QStringLiteral("cardList"));
    cardList_->setWordWrap(true);
    // The cards' text follows the View menu's text size; an installed editor scales its own.
    new ResizableFont(cardList_, ResizableFont::Style::body, ResizableFont::Design::standard, fontScale_);
    layout->addWidget(cardList_);

    const auto& script = file_.document->script();
    // Subscribers get the new list before the script stores it.
    script->sinkCards(this, [this](const Script::CardList& cards) { showCards(cards); });
    showCards(script->cards());
}

void DocViewWrapper::installEditor(EditorMaker maker) { installedEditor() = std::move(maker); }

void DocViewWrapper::setDocumentWindowState(DocumentWindowState* state)
{
    documentWindowState_ = state;
    if (!state || editor_.widget || !installedEditor()) return;
    // Reached only with a state, an installed maker and no widget hosted yet, so a hosted editor
    // is not replaced.
    editor_ = installedEditor()(*this, *state);
    if (!editor_.widget) return;
    // Only hidden, not deleted: the subscriptions go on filling the list and cardList() stays
    // valid.
    cardList_->hide();
    layout()->addWidget(editor_.widget);
}

bool DocViewWrapper::fillCardMenu(QMenu& menu) const
{
    // Calling an empty std::function throws, so it is tested first.
    return editor_.fillCardMenu && editor_.fillCardMenu(menu);
}

void DocViewWrapper::showCards(const std::vector<std::shared_ptr<Card>>& cards)
{
    // Deletes the items and with them the selection, so no row pointer may be kept across a
    // rebuild.
    cardList_->clear();
    for (const auto& card : cards) {
        auto* item = new QListWidgetItem(card->text(), cardList_);
        item->setData(kCardRole, QVariant::fromValue(quintptr(card.get())));
        follow(card);
    }
}

// Runs for every card on each rebuild. Without the search for a known card, five rebuilds would
// leave five text sinks on one card.
void DocViewWrapper::follow(const std::shared_ptr<Card>& card)
{
    std::erase_if(followed_, [](const std::weak_ptr<Card>& c) { return c.expired(); });
    for (const auto& known : followed_)
        if (sameCard(known, card)) return;
    followed_.push_back(card);
    const auto key = quintptr(card.get());
    // Captures the address as a number, not the shared pointer, so the subscription does not keep
    // the card alive.
    card->sinkText(this, [this, key](const QString& text) {
        for (int row = 0; row < cardList_->count(); ++row) {
            QListWidgetItem* item = cardList_->item(row);
            if (item->data(kCardRole).value<quintptr>() == key) item->setText(text);
        }
    });
}

std::vector<std::shared_ptr<Card>> DocViewWrapper::selectedCards() const
{
    std::vector<std::shared_ptr<Card>> selected;
    // The script's order drives the outer loop because selectedItems() promises none: selecting
    // the third card and then the first still gives first, third.
    for (const auto& card : file_.document->script()->cards())
        for (const QListWidgetItem* item : cardList_->selectedItems())
            if (item->data(kCardRole).value<quintptr>() == quintptr(card.get())) selected.push_back(card);
    return selected;
}

void DocViewWrapper::copy()
{
    const auto selection = selectedCards();
    // With nothing selected the clipboard keeps what it holds.
    if (!selection.empty()) CardPasteboard::copyCards(*file_.document, selection);
}

void DocViewWrapper::cut() { CardPasteboard::cutCards(*file_.document, selectedCards()); }

void DocViewWrapper::paste()
{
    QString error;
    if (CardPasteboard::pasteFromClipboard(*file_.document, selectedCards(), &error)) return;
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Paste"), error, QMessageBox::Ok, window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // Returns at once instead of waiting for an answer; the box deletes itself when closed.
    box->show();
}

} // namespace vantle
