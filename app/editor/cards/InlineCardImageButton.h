// The lozenge of one image line of a card's text. Its popover replaces the picture, makes
// it the slide's background or removes the line, each as one undoable change of the card
// text, and shows the picture when the "Media" folder holds it. Picture files dropped on
// the lozenge join the "Media" folder and the first one takes the image line's place.
#pragma once

#include "app/editor/cards/PopoverLozengeButton.h"

#include <memory>

namespace vantle {

class Card;
class TarquelleDoc;
class UndoManager;

class InlineCardImageButton : public PopoverLozengeButton {
    Q_OBJECT
public:
    InlineCardImageButton(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card, QString filename,
                          UndoManager* undoManager, QWidget* parent = nullptr);

    const QString& filename() const { return filename_; }

    // The popover's actions; "Replace..." asks for a file first.
    void replaceWith(const QUrl& file);
    void moveToBackground();
    void remove();

protected:
    void fillPopover(LozengePopover& popover) override;
    void dropImages(const QList<QUrl>& images) override;

private:
    void writeText(const QString& text);

    std::shared_ptr<TarquelleDoc> doc_;
    std::shared_ptr<Card> card_;
    QString filename_;
    UndoManager* undoManager_;
};

} // namespace vantle
