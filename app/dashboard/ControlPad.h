// One dashboard pad as a button: the symbol in a frame 60 points wide (36 in the compact
// dashboard style, which the nearest container sets), the caption in italics and an
// optional second line in the caption font, drawn in the control pad style at the pad's
// opacity. With a menu, a drop-down indicator 44 points wide stands at the trailing edge;
// pressing it opens the menu instead of clicking the pad.
#pragma once

#include "app/dashboard/ControlPadStyle.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPointer>

#include <optional>

namespace vantle {

class ControlPad : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int indicatorWidth = 44;

    explicit ControlPad(QWidget* parent = nullptr);

    void setSymbol(const QString& symbolName);
    void setCaption(const QString& caption);
    void setTitle(const std::optional<QString>& title);
    void setPadStyle(ControlPadStyle style);
    void setPadOpacity(double opacity);
    // The menu the indicator opens (not owned); none hides the indicator.
    void setMenu(QMenu* menu);
    void setIndicatorSymbol(const QString& symbolName);

    const QString& symbol() const { return symbol_; }
    const QString& caption() const { return caption_; }
    const std::optional<QString>& title() const { return title_; }
    const ControlPadStyle& padStyle() const { return style_; }
    double padOpacity() const { return opacity_; }
    QMenu* menu() const { return menu_; }
    // Where the indicator is, in the pad's coordinates; empty without a menu.
    QRect indicatorRect() const;

    QSize sizeHint() const override;

signals:
    // The pointer came onto or left the pad.
    void hoverChanged(bool inside);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    int iconFrameWidth() const;

    QString symbol_;
    QString caption_;
    std::optional<QString> title_;
    ControlPadStyle style_;
    double opacity_ = 1.0;
    QPointer<QMenu> menu_;
    QString indicatorSymbol_ = QStringLiteral("arrowtriangle.down.fill");
};

} // namespace vantle
