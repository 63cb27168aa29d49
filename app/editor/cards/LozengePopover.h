// The popover a lozenge opens: a frameless pop-up below the lozenge that closes on a click
// outside it or on Escape, and says so, so that the lozenge can leave its editing state.
#pragma once

#include <QFrame>

class QVBoxLayout;

namespace vantle {

class LozengePopover : public QFrame {
    Q_OBJECT
public:
    explicit LozengePopover(QWidget* anchor);

    QVBoxLayout* content() const { return content_; }
    // Opens below the anchor, its arrow side on the anchor's bottom edge.
    void open();

signals:
    void closed();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* anchor_;
    QVBoxLayout* content_;
};

} // namespace vantle
