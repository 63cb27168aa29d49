// A short text on a small rounded shape, such as a version or status marker.
#pragma once

#include <QBrush>
#include <QLabel>

namespace vantle {

class Badge : public QLabel {
    Q_OBJECT
public:
    Badge(const QString& text, QBrush fill, QWidget* parent = nullptr);

    const QBrush& fill() const { return fill_; }
    void setFill(QBrush fill);

    // Holds its padded size even for an empty text.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The brush the shape is filled with when painting; the fill unless overridden.
    virtual QBrush shapeFill() const { return fill_; }

private:
    QBrush fill_;
};

} // namespace vantle
