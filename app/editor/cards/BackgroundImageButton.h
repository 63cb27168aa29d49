// The lozenge of a slide's background picture. Its popover picks another picture of the
// document, replaces or removes the background and switches between fit and fill, each as
// one undoable change; pictures dropped on it become the background.
#pragma once

#include "app/editor/cards/PopoverLozengeButton.h"

#include <memory>
#include <optional>

namespace vantle {

class Card;
class Slide;
class TarquelleDoc;
class UndoManager;

class BackgroundImageButton : public PopoverLozengeButton {
    Q_OBJECT
public:
    BackgroundImageButton(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card, std::shared_ptr<Slide> slide,
                          UndoManager* undoManager, QWidget* parent = nullptr);

    const std::shared_ptr<Slide>& slide() const { return slide_; }
    // Follows the slide's background name.
    void refresh();

    void replaceWith(const QUrl& file);
    void chooseDocumentImage(const QString& filename);
    void remove();
    void setFill(bool fill);

protected:
    void fillPopover(LozengePopover& popover) override;
    void dropImages(const QList<QUrl>& images) override;

private:
    void writeBackground(std::optional<QString> filename);

    std::shared_ptr<TarquelleDoc> doc_;
    std::shared_ptr<Card> card_;
    std::shared_ptr<Slide> slide_;
    UndoManager* undoManager_;
};

} // namespace vantle
