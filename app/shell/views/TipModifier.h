// Attaches a tip to a view as a small popover below it, pointing up at the view, inside the
// view's window. The tip shows whenever the view is shown, until it is closed or its action
// was performed.
#pragma once

#include "app/shell/VantleTip.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace vantle {

class TipModifier : public QObject {
    Q_OBJECT
public:
    // Owned by `view`.
    TipModifier(QWidget* view, VantleTip type);
    ~TipModifier() override;

    VantleTip type() const { return type_; }
    // The popover while it shows: a child widget of the view's window.
    QWidget* popover() const { return popover_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTip();
    void hideTip();
    void placeTip();

    QWidget* view_;
    QPointer<QWidget> window_;
    VantleTip type_;
    QPointer<QWidget> popover_;
};

} // namespace vantle
