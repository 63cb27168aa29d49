// A button of the welcome window's "Get started" row, labelled with a template tile: the
// symbol at 50 points over its title, as wide as the title needs.
#pragma once

#include <QAbstractButton>

namespace vantle {

class TemplateIcon;

class LandingTileButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int symbolSize = 50;

    LandingTileButton(const QString& title, const QString& iconName, QWidget* parent = nullptr);

    TemplateIcon* tile() const { return tile_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TemplateIcon* tile_;
};

} // namespace vantle
