// The Edit menu's card commands of a document window's card list: Cut, Copy, Paste and
// Delete of the selected cards through the system clipboard, each undoable in one step.
// The card list makes one as a child of its widget; the window's Edit menu finds it from
// the focused widget (find) when no text editor takes the command first. Main thread.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace vantle {

class Card;
class TarquelleDoc;

class CardEditActions : public QObject {
    Q_OBJECT
public:
    using CardList = std::vector<std::shared_ptr<Card>>;
    // The selected cards at the moment a command runs, in list order.
    using Selection = std::function<CardList()>;

    CardEditActions(std::shared_ptr<TarquelleDoc> document, Selection selection, QWidget* host);

    // The actions of `widget` or of its nearest ancestor that has one; none outside a card list.
    static CardEditActions* find(QWidget* widget);

    bool canCopy() const;   // some card is selected
    bool canPaste() const;  // the clipboard holds something that pastes as cards

public slots:
    void cut();
    void copy();
    // A failure (card data that cannot be used) is shown over the host's window.
    void paste();
    void deleteSelection();

signals:
    void pasteFailed(const QString& message);

private:
    std::shared_ptr<TarquelleDoc> document_;
    Selection selection_;
    QWidget* host_;
};

} // namespace vantle
