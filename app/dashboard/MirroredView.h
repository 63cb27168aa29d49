// Shows one widget, mirrored left to right while the stored setting "flipDesktopHUD" is
// on, for reading through teleprompter glass. The widget lives in a graphics scene, so
// under the mirror clicks, drags and hovering still reach the control drawn under the
// pointer. Everything stays transparent where the widget paints nothing. Main thread only.
#pragma once

#include "app/shell/AppStorage.h"

#include <QGraphicsView>

class QGraphicsProxyWidget;

namespace vantle {

class Defaults;

class MirroredView : public QGraphicsView {
    Q_OBJECT
public:
    // Takes `content`.
    MirroredView(QWidget* content, Defaults& store, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    bool flipped() const { return flipped_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    AppStorage<bool> flip_;
    QWidget* content_;
    QGraphicsProxyWidget* proxy_;
    bool flipped_ = false;
};

} // namespace vantle
