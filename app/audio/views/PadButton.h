// A button that is a whole area of a tile: whatever widgets it holds in its layout, a
// click anywhere on it (they let mouse presses through) presses it. `paint` draws its
// background. Main thread.
#pragma once

#include <QAbstractButton>

#include <functional>

namespace vantle {

class PadButton : public QAbstractButton {
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter& painter, const QRect& area)>;
    explicit PadButton(Painter paint, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter paint_;
};

} // namespace vantle
