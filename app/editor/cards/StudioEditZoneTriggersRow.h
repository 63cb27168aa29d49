// The edit zone of one card row: a column of controls for what the card carries, in a
// fixed order: image lines, background picture, movie, shared source, demo mode, triggers,
// music cue, camera, OBS scene, Ecamm Live scene, and the progress of the card's media
// import (with its recovery message once a conversion failed, until it is dismissed).
// A control exists exactly while the card carries what it edits;
// controls that stay keep their place and their open popover while the card changes
// around them. Main thread.
#pragma once

#include "app/editor/cards/CardEditZoneView.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QVBoxLayout;

namespace vantle {

class CardAddButton;
class OBSWebSocketClient;
class MediaIngestion;
class Slide;
class TarquelleDoc;
class TextEditorNavigationDelegate;
class UndoManager;

class StudioEditZoneTriggersRow : public CardEditZoneView {
    Q_OBJECT
public:
    // Without `obs` the zone offers no OBS scene picker.
    StudioEditZoneTriggersRow(std::shared_ptr<TarquelleDoc> doc, UndoManager* undoManager,
                              OBSWebSocketClient* obs = nullptr, QWidget* parent = nullptr);

    void setCard(std::shared_ptr<Card> card) override;
    const std::shared_ptr<Card>& card() const { return card_; }

    // The controls shown, in order.
    QList<QWidget*> lozenges() const;
    // Always last: the button that adds content to the card.
    CardAddButton* addButton() const { return addButton_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Entry {
        QString key;
        QWidget* widget;
    };
    void followSlide();
    // Follows the card's navigation delegate in the enclosing window, which holds the
    // card's running import; true when that delegate changed.
    bool followDelegate();
    std::shared_ptr<MediaIngestion> shownIngestion() const;
    void reconcile();
    QWidget* make(const QString& key, const QString& filename);
    // Whether a kept control still edits what the card now carries, and shows it anew.
    bool refreshKept(QWidget* widget);
    // The card is the script's current card (the Ecamm Live picker is highlighted then).
    bool isCurrentCard() const;

    std::shared_ptr<TarquelleDoc> doc_;
    UndoManager* undoManager_;
    QPointer<OBSWebSocketClient> obs_;
    std::shared_ptr<Card> card_;
    std::shared_ptr<Slide> slide_;
    QPointer<TextEditorNavigationDelegate> delegate_;
    const MediaIngestion* ingestionShown_ = nullptr;
    QVBoxLayout* column_;
    CardAddButton* addButton_;
    std::vector<Entry> entries_;
    QMetaObject::Connection cardChanged_;
    QMetaObject::Connection slideChanged_;
    QMetaObject::Connection scriptChanged_;
    QMetaObject::Connection delegateChanged_;
};

} // namespace vantle
