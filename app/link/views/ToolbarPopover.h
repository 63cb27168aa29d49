// The popover a toolbar button opens: a pop-up panel placed under the button, closed by
// a click elsewhere. `toggle()` opens it when closed and closes it when open, and
// `isOpen()` follows both, so the button's open state is reset when the user clicks away.
#pragma once

#include <QFrame>
#include <QPointer>

namespace vantle {

class ToolbarPopover : public QFrame {
    Q_OBJECT
public:
    explicit ToolbarPopover(QWidget* anchor);

    void toggle();
    bool isOpen() const { return isVisible(); }

private:
    QPointer<QWidget> anchor_;
};

} // namespace vantle
