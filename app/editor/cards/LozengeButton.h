// A button drawn as an edit-zone lozenge: one line of white text after a white symbol on a
// rounded rectangle in the highlight colour, never wider than 200 points; a label that does
// not fit ends in an ellipsis. Pressed, hovered and disabled lozenges look the same.
#pragma once

#include <QAbstractButton>
#include <QColor>

namespace vantle {

class LozengeButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int maximumLozengeWidth = 200;
    static constexpr int horizontalPadding = 8;
    static constexpr int verticalPadding = 4;
    static constexpr int cornerRadius = 5;

    explicit LozengeButton(QWidget* parent = nullptr);
    LozengeButton(const QString& text, const QString& symbolName, QWidget* parent = nullptr);

    void setSymbolName(const QString& symbolName);
    const QString& symbolName() const { return symbolName_; }
    // Whether the symbol can be drawn here (the icon theme may lack it); a lozenge without
    // one keeps no room for it.
    bool showsSymbol() const { return showsSymbol_; }
    // The text after the symbol; empty for a lozenge that shows the symbol only.
    void setTrailingText(const QString& text);
    const QString& trailingText() const { return trailingText_; }

    // Where a label too long for the lozenge is cut: at its end unless set otherwise.
    void setElideMode(Qt::TextElideMode mode);

    // The label as drawn at the lozenge's current width (elided at its end).
    QString shownText() const;
    // The capsule's rectangle, centred in the widget.
    QRect capsuleRect() const;

    // The highlight colour of lozenges and slide lines: CB4B7C at alpha 0.8.
    static const QColor& highlightColor();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int symbolSize() const;
    int contentWidth(const QString& text) const;

    QString symbolName_;
    bool showsSymbol_ = false;
    QString trailingText_;
    Qt::TextElideMode elideMode_ = Qt::ElideRight;
};

} // namespace vantle
