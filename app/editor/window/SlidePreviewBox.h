// A box that keeps the preview's 16:9 aspect (1.777777) inside whatever room it gets,
// centred, with its one content widget filling the box.
#pragma once

#include <QWidget>

namespace vantle {

class SlidePreviewBox : public QWidget {
    Q_OBJECT
public:
    static constexpr double aspectRatio = 1.777777;

    explicit SlidePreviewBox(QWidget* parent = nullptr);

    // The layers, bottom to top; each is sized to the box.
    void setLayers(QList<QWidget*> layers);
    // A widget over the layers in the box's top-trailing corner, with the default padding;
    // nullptr takes it away.
    void setCornerWidget(QWidget* widget);
    QWidget* cornerWidget() const { return corner_; }
    // The box's rectangle inside this widget.
    QRect boxRect() const;
    static QSize fitted(QSize room);
    // Where a widget of `size` goes in the top-trailing corner of `box`, `padding` in from
    // its edges, kept inside `room` (the host's rectangle) when the box is too narrow for it.
    static QRect cornerRect(const QRect& box, QSize size, int padding, const QRect& room);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QList<QWidget*> layers_;
    QWidget* corner_ = nullptr;
};

} // namespace vantle
