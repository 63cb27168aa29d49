// The window's "Add..." button: opens the add-content menu for the window's card (the
// first selected card in script order, else the card being edited); disabled while the
// window has neither. Each card keeps its menu for the button's life, so the undo steps
// the menu registered stay valid after it closes. Main thread.
#pragma once

#include <QToolButton>

#include <map>
#include <memory>

class QUuid;

namespace vantle {

class AddContentMenu;
class Card;
class DocumentWindowState;
class MediaIngestion;
class TarquelleDoc;

class AddContentButton : public QToolButton {
    Q_OBJECT
public:
    AddContentButton(std::shared_ptr<TarquelleDoc> doc, DocumentWindowState& state, QWidget* parent = nullptr);
    ~AddContentButton() override;

    // The card the menu adds to now; none while the window has no card to offer.
    std::shared_ptr<Card> targetCard() const;
    // The menu for the target card, made on first use; null without a target card.
    AddContentMenu* menuForTarget();
    // The import a file item started last, for the window to show.
    const std::shared_ptr<MediaIngestion>& ingestion() const { return ingestion_; }

private:
    void refresh();

    std::shared_ptr<TarquelleDoc> doc_;
    DocumentWindowState& state_;
    std::map<QString, AddContentMenu*> menus_;   // by card id
    std::shared_ptr<MediaIngestion> ingestion_;
};

} // namespace vantle
