// The face behind one card of the preview list: the palette's text-background colour in
// a rounded rectangle. The row's content is laid out on top of it.
#pragma once

#include <QWidget>

namespace vantle {

class CardBackground : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 15;

    explicit CardBackground(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vantle
