// Attaches a tip to a view as a small popover below it, pointing up at the view. The tip
// shows whenever the view is shown, until it is closed or its action was performed.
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
    // The popover while it shows.
    QWidget* popover() const { return popover_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTip();
    void hideTip();

    QWidget* view_;
    VantleTip type_;
    QPointer<QWidget> popover_;
};

} // namespace vantle
