// The edit zone of one card row: a column of lozenges for what the card carries, in a fixed
// order (image lines, background picture, movie). A lozenge exists exactly while the card
// carries what it edits; lozenges that stay keep their place and their open popover while
// the card changes around them. Main thread.
#pragma once

#include "app/editor/cards/CardEditZoneView.h"

#include <QMetaObject>
#include <QString>

#include <memory>
#include <vector>

class QVBoxLayout;

namespace vantle {

class PopoverLozengeButton;
class Slide;
class TarquelleDoc;
class UndoManager;

class StudioEditZoneTriggersRow : public CardEditZoneView {
    Q_OBJECT
public:
    StudioEditZoneTriggersRow(std::shared_ptr<TarquelleDoc> doc, UndoManager* undoManager, QWidget* parent = nullptr);

    void setCard(std::shared_ptr<Card> card) override;
    const std::shared_ptr<Card>& card() const { return card_; }

    // The lozenges shown, in order.
    QList<PopoverLozengeButton*> lozenges() const;

private:
    struct Entry {
        QString key;
        PopoverLozengeButton* widget;
    };
    void followSlide();
    void reconcile();
    PopoverLozengeButton* make(const QString& key, const QString& filename);

    std::shared_ptr<TarquelleDoc> doc_;
    UndoManager* undoManager_;
    std::shared_ptr<Card> card_;
    std::shared_ptr<Slide> slide_;
    QVBoxLayout* column_;
    std::vector<Entry> entries_;
    QMetaObject::Connection cardChanged_;
    QMetaObject::Connection slideChanged_;
    QMetaObject::Connection folderChanged_;
};

} // namespace vantle
