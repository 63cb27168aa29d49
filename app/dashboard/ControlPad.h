// One dashboard pad as a button: the symbol in a frame 60 points wide (36 in the compact
// dashboard style, which the nearest container sets) and the pad's name label (the
// caption in italics, an optional second line in the caption font), drawn in the control
// pad style at the pad's opacity. With a menu, the drop-down indicator (a divider and an
// arrow 44 points wide) stands at the trailing edge; pressing anywhere right of the
// divider opens the menu instead of clicking the pad.
#pragma once

#include "app/dashboard/ControlPadStyle.h"
#include "app/dashboard/DashboardPadPieces.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPointer>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace vantle {

class ControlPad : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int indicatorWidth = DashboardPadPieces::menuIndicatorWidth;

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
    // The views the pad shows: the symbol, the name label's lines (the second null
    // without a title) and the indicator's arrow.
    QLabel* symbolLabel() const { return symbolLabel_; }
    QLabel* captionLabel() const { return captionLabel_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* indicatorLabel() const { return indicatorSymbol_; }

    QSize sizeHint() const override;

signals:
    // The pointer came onto or left the pad.
    void hoverChanged(bool inside);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    int iconFrameWidth() const;
    void showSymbol();
    void showNameLabel();

    QString symbol_;
    QString caption_;
    std::optional<QString> title_;
    ControlPadStyle style_;
    double opacity_ = 1.0;
    QPointer<QMenu> menu_;
    QString indicatorSymbolName_ = QStringLiteral("arrowtriangle.down.fill");
    QLabel* symbolLabel_;
    QVBoxLayout* nameColumn_;
    QLabel* captionLabel_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QWidget* divider_;
    QLabel* indicatorSymbol_;
};

} // namespace vantle
