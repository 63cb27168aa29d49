// The editor column's main area for one card while the window shows no live preview: a
// "PREVIEW" badge with the card's title ("Card <n>", its one-based place in the script,
// 1 when it is no longer there), and centred below them the 16:9 preview box in which the
// main camera lies behind the card's slide (DeckSlideEditor). With picture-in-picture on
// and video content on the card, the camera moves into the bubble instead. Main thread.
#pragma once

#include <QWidget>

#include <memory>

class QLabel;

namespace vantle {

class Card;
class DeckSlideEditor;
class SlidePreviewBox;
class TarquelleDoc;
class UndoManager;
class VideoSourcesState;

class DeckEditor : public QWidget {
    Q_OBJECT
public:
    DeckEditor(std::shared_ptr<TarquelleDoc> doc, VideoSourcesState& videoSourcesState, std::shared_ptr<Card> card,
               QWidget* parent = nullptr);
    ~DeckEditor() override;

    const std::shared_ptr<Card>& card() const { return card_; }
    // "Card <n>".
    QString title() const;
    static QString title(const TarquelleDoc& doc, const Card& card);

    SlidePreviewBox* previewBox() const { return box_; }
    // The slide layer; nullptr while the card has no slide.
    DeckSlideEditor* slideEditor() const;
    // Whether the full-size camera lies behind the slide.
    bool showsFullSizeCamera() const;

private:
    void refresh();

    std::shared_ptr<TarquelleDoc> doc_;
    VideoSourcesState& videoSourcesState_;
    std::shared_ptr<Card> card_;
    QLabel* title_ = nullptr;
    SlidePreviewBox* box_ = nullptr;
};

} // namespace vantle
