// The wide main button of the script navigation bar: a rounded accent-coloured pad whose
// content (the "Start" row or the next-step label) is set by the bar. Hovering fades in a
// faint white band and outline; leaving fades them out. Children that only show let every
// press through to the button. Main thread only.
#pragma once

#include <QAbstractButton>

class QHBoxLayout;
class QVariantAnimation;

namespace vantle {

class ScriptNavigationMainButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr qreal CornerRadius = 2;
    // The highlight's opacity while the pointer is over the button.
    static constexpr qreal hoverOpacity = 0.3;

    explicit ScriptNavigationMainButton(QWidget* parent = nullptr);

    // Replaces the content; the button owns `content`.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

    // Opacity of the hover band and outline, 0 at rest.
    qreal animationOpacity() const { return animationOpacity_; }
    // Where the hover animation is heading.
    qreal targetOpacity() const { return target_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void fadeTo(qreal opacity);

    QHBoxLayout* layout_;
    QWidget* content_ = nullptr;
    QVariantAnimation* fade_;
    qreal animationOpacity_ = 0;
    qreal target_ = 0;
};

} // namespace vantle
