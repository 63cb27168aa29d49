// A plain card column used until the live card list joins the window: one text editor per
// card, in script order, and an "Add Card" button (Ctrl+Return) that appends a blank card
// with undo. Typing writes the card's text. Main thread.
#pragma once

#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace vantle {

class DocumentWindowState;
class TarquelleDoc;

class CardListStandIn : public QWidget {
    Q_OBJECT
public:
    CardListStandIn(std::shared_ptr<TarquelleDoc> document, DocumentWindowState& windowState, QWidget* parent = nullptr);

    void addCard();

private:
    void rebuild();

    std::shared_ptr<TarquelleDoc> document_;
    DocumentWindowState& windowState_;
    QVBoxLayout* rows_ = nullptr;
};

} // namespace vantle
