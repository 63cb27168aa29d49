// The small picture of one card in the studio sidebar, drawn straight from the model: a
// black 16:9 face, the thumbnail of the slide's background image (else of its movie), a
// faint silhouette where the person on camera stands in the slide's layout, the slide
// drawn at thumbnail scale (width / 1920) and the card's number. It redraws on every
// change of the card and of the card's current slide. Main thread.
#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QPainter;

namespace vantle {

class Card;
class Slide;
class TarquelleDoc;

class SidebarCardPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr double aspectRatio = 16.0 / 9.0;
    static constexpr QSize thumbnailSize{200, 113};
    static constexpr double slideWidth = 1920;

    SidebarCardPreview(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card, QWidget* parent = nullptr);

    // One plus the index of the first card of the script with this card's id; 1 for a
    // card that is not in the script.
    static int cardNumber(const TarquelleDoc& doc, const Card& card);
    // Where the silhouette stands in a frame of the preview's width.
    static Qt::Alignment silhouetteAlignment(const Card& card);
    // The media file the thumbnail shows: the slide's background image, else its movie.
    static std::optional<QString> thumbnailFilename(const Card& card);
    // Draws the preview of `card` into `rect` (kept at 16:9, fitted and centred), with the
    // card's number in its top-leading corner unless `withNumber` is false.
    static void paint(QPainter& painter, const QRectF& rect, const TarquelleDoc& doc, const Card& card,
                      bool withNumber = true);

    // The width the number takes beside the face, when it stands there.
    static constexpr int numberGutter = 30;
    // Puts the number left of the face, in the widget's text colour, so that it covers no
    // part of the slide; the face is fitted into the rest of the widget.
    void setNumberBeside(bool beside);

    // The box the preview fills inside this widget.
    QRectF previewRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return int(width / aspectRatio); }
    QSize sizeHint() const override { return {192, 108}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followSlide(const std::shared_ptr<Slide>& slide);

    std::shared_ptr<TarquelleDoc> doc_;
    std::shared_ptr<Card> card_;
    QPointer<Slide> followed_;
    bool numberBeside_ = false;
    QMetaObject::Connection slideConnection_;
};

} // namespace vantle
