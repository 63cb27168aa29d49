// The layout picker's popover content: the templates in rows of three, each a tile of its
// preview and name. Choosing a tile applies the template to the card as one undo step
// (which brings back the card's text, slide, sources, triggers and template as they were)
// and writes false to `open`. Focus starts on the first tile each time it is shown.
// The deck card list shows the same content for a newly added card. Main thread.
#pragma once

#include "app/editor/inspector/SlideTemplate.h"
#include "app/shell/Binding.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <memory>

namespace vantle {

class Card;
class Slide;
class TarquelleDoc;
class TemplateTile;
class UndoManager;

class LayoutPickerContent : public QWidget {
    Q_OBJECT
public:
    static constexpr int columns = 3;
    static QSize previewSize() { return {112, 63}; }

    // `undoManager` may be null: a choice is then applied without undo.
    LayoutPickerContent(Binding<bool> open, std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card,
                        QList<SlideTemplate> options, QSize size, UndoManager* undoManager, QWidget* parent = nullptr);

    // Shows the content in a popover below `anchor` (above it when the screen has no room)
    // and returns it. Closing the popover, by a choice or a click outside, writes false
    // to `open`.
    static LayoutPickerContent* popUp(QWidget* anchor, Binding<bool> open, std::shared_ptr<TarquelleDoc> doc,
                                      std::shared_ptr<Card> card, QList<SlideTemplate> options,
                                      UndoManager* undoManager);

    const QList<TemplateTile*>& tiles() const { return tiles_; }
    // The template whose tile has keyboard focus (the first each time the content shows).
    std::optional<QString> focusedItemId() const;

    // Applies `slideTemplate` to the card with undo and sets the default layout of new slides.
    void select(const SlideTemplate& slideTemplate);

signals:
    // A tile was chosen and its template applied, before `open` is written.
    void chosen();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Binding<bool> open_;
    std::shared_ptr<TarquelleDoc> doc_;
    std::shared_ptr<Card> card_;
    QList<SlideTemplate> options_;
    QPointer<UndoManager> undoManager_;
    QList<TemplateTile*> tiles_;
};

} // namespace vantle
