// A button of the welcome window's "Get started" row, labelled with a template tile: the
// symbol at 50 points over its title, as wide as the title needs. The tile comes from
// the card editor, which the composition root installs as the tile maker (the card
// editor links above the dashboard); without one the button shows its title alone.
#pragma once

#include <QAbstractButton>

#include <functional>

namespace vantle {

class LandingTileButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int symbolSize = 50;

    using TileMaker = std::function<QWidget*(const QString& title, const QString& iconName, int size, QWidget* parent)>;
    static void setTileMaker(TileMaker maker);

    LandingTileButton(const QString& title, const QString& iconName, QWidget* parent = nullptr);

    QWidget* tile() const { return tile_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* tile_;
};

} // namespace vantle
