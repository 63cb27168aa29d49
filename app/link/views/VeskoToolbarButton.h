// The toolbar button of one connected webcam-app device: the device's name with a phone
// or tablet symbol, opening a popover headed by the name. What the popover shows besides
// (the program feed, the device's sub-sources, its source settings) belongs to other
// parts of the program, which add it through `setPopoverContent` from the composition
// root. Main thread only.
#pragma once

#include "app/link/VeskoCamera.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;

namespace vantle {

class ToolbarButton;
class ToolbarPopover;

class VeskoToolbarButton : public QWidget {
    Q_OBJECT
public:
    using PopoverContent = std::function<void(QVBoxLayout& popover, const std::shared_ptr<VeskoCamera>& camera)>;

    explicit VeskoToolbarButton(std::shared_ptr<VeskoCamera> camera, QWidget* parent = nullptr);

    // "ipad.gen2.landscape" when the name holds "iPad" (exactly so), else "iphone.landscape".
    static QString symbolName(const QString& cameraName);
    // Fills each popover below its heading; installed once by the composition root.
    static void setPopoverContent(PopoverContent content);

    // Shows the camera's current name.
    void refresh();

    const std::shared_ptr<VeskoCamera>& camera() const { return camera_; }
    ToolbarButton* button() const { return button_; }
    ToolbarPopover* popover() const { return popover_; }

private:
    std::shared_ptr<VeskoCamera> camera_;
    ToolbarButton* button_ = nullptr;
    ToolbarPopover* popover_ = nullptr;
    QLabel* heading_ = nullptr;
    QString shownName_;
};

} // namespace vantle
