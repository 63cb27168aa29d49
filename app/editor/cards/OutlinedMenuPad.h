// A menu pad (the dashboard's pad label beside its drop-down) drawn in the dashboard's
// pad style, 50 points high, with an outline that says the pad's state: green while it
// is on, the raspberry "DC3E7D" while it is highlighted, else white at half opacity.
// The share pad is one. Main thread.
#pragma once

#include "app/dashboard/ControlPadStyle.h"

#include <QWidget>

class QMenu;

namespace vantle {

class OutlinedMenuPad : public QWidget {
    Q_OBJECT
public:
    static constexpr double padSize = 50;

    // The outline for the two flags; being on wins over being highlighted.
    static QColor outlineColor(bool on, bool highlighted);

    OutlinedMenuPad(QWidget* padLabel, QMenu* menu, bool on, bool highlighted, QWidget* parent = nullptr);

    const ControlPadStyle& padStyle() const { return style_; }
    // The menu pad inside the outline.
    QWidget* menuPad() const { return pad_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ControlPadStyle style_;
    QWidget* pad_;
};

} // namespace vantle
