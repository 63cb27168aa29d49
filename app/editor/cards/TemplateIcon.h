// A template's tile: four stacked copies of a symbol (two offset brand-coloured shadows, a
// white fill and the black outline in front) over an optional bold caption of at most
// three centred lines, inside a thin rounded frame. Buttons of the landing screen use it
// as their label.
#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

namespace vantle {

class TemplateIcon : public QWidget {
    Q_OBJECT
public:
    static constexpr int maximumTitleLines = 3;
    static constexpr int spacing = 8;
    static constexpr int padding = 8;
    static constexpr int cornerRadius = 10;

    // `size` is the symbol's point size; without `maxWidth` the tile is as wide as it needs.
    TemplateIcon(QString title, QString iconName, int size, std::optional<int> maxWidth = std::nullopt,
                 QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    // The caption's lines at the tile's current width (none for an empty title); a title
    // that needs more than three lines ends the third in an ellipsis.
    QStringList titleLines() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;
    int textWidth(int tileWidth) const;
    QStringList linesFor(int width) const;
    // The symbol (its ".fill" variant with `filled`) in one colour.
    QPixmap tinted(bool filled, const QColor& colour) const;

    QString title_;
    QString iconName_;
    int size_;
    std::optional<int> maxWidth_;
};

} // namespace vantle
