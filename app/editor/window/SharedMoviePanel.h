// The "Video" section of the card inspector: the editor of the card's movie while the
// card's slide has one, else the drop zone that adds a movie to the card. It follows the
// card, its slide and the settings, and rebuilds its one child when the choice changes.
// Main thread.
#pragma once

#include "app/shell/Binding.h"

#include <QMetaObject>
#include <QWidget>

#include <memory>

namespace vantle {

class Card;
class MediaIngestion;
class MediaItem;
class Slide;
class TarquelleDoc;

class SharedMoviePanel : public QWidget {
    Q_OBJECT
public:
    SharedMoviePanel(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card,
                     Binding<std::shared_ptr<MediaIngestion>> ingestion, QWidget* parent = nullptr);

    // True while the child is the movie editor (false: the drop zone).
    bool showsEditor() const { return showsEditor_; }
    QWidget* child() const { return child_; }

private:
    void rebuild(const std::shared_ptr<Slide>& slide, const std::shared_ptr<MediaItem>& item);
    void followSlide(const std::shared_ptr<Slide>& slide);

    std::shared_ptr<TarquelleDoc> doc_;
    std::shared_ptr<Card> card_;
    Binding<std::shared_ptr<MediaIngestion>> ingestion_;
    QWidget* child_ = nullptr;
    bool showsEditor_ = false;
    std::shared_ptr<MediaItem> shownItem_;
    QMetaObject::Connection slideWatch_;
    bool built_ = false;
};

} // namespace vantle
