// A borderless tool button whose text breaks onto further lines when the button is given
// less width than one line needs. Its text() stays the whole, unbroken text; the button
// asks its layout for the height the broken text needs at the width it gets.
#pragma once

#include <QToolButton>

namespace vantle {

class WrappingToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit WrappingToolButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // As wide as the widest word.
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The room the text leaves for the frame and the menu indicator.
    int horizontalPadding() const;
    int verticalPadding() const;
};

} // namespace vantle
