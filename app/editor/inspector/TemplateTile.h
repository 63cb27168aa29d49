// One template of the layout picker's grid: a small preview (the brand gradient, the
// speaker picture, the template's sample picture and its slide drawn at the preview's
// scale) with the template's name below it, outlined and check-marked when it is the
// card's current template. A focusable flat button. Main thread.
#pragma once

#include "app/editor/inspector/SlideTemplate.h"

#include <QAbstractButton>
#include <QImage>
#include <QSize>

#include <memory>

namespace vantle {

class Card;
class TarquelleDoc;

class TemplateTile : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int previewPadding = 4;
    static constexpr int badgeSize = 24;
    static constexpr int checkmarkSize = 20;

    TemplateTile(SlideTemplate slideTemplate, QSize size, std::shared_ptr<Card> card, std::shared_ptr<TarquelleDoc> doc,
                 QWidget* parent = nullptr);

    const SlideTemplate& slideTemplate() const { return template_; }
    // Whether the card's current template is this one (the outline and checkmark show).
    bool isCurrent() const;
    // The file of the sample document the preview shows: the background picture, else the
    // movie, else the share picture; none when the sample folder lacks it.
    std::optional<QString> samplePictureName() const;
    // The preview alone, as drawn.
    QImage preview() const;

    QSize sizeHint() const override;

    // The focus ring shows once the keyboard has moved the focus here; the focus the grid
    // gives its first tile as it opens is not a choice and shows nothing.
    bool showsFocusRing() const { return hasFocus() && keyboardFocus_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    SlideTemplate template_;
    QSize size_;
    std::shared_ptr<Card> card_;
    std::shared_ptr<TarquelleDoc> doc_;
    mutable QImage preview_;
    bool keyboardFocus_ = false;
};

} // namespace vantle
