// One sub-source (a lens or camera) of a connected webcam-app device: its symbol, its
// title and the command that selects camera and sub-source, copied to the clipboard as a
// "vantle://" link by the row's button; below the row, when the device reports this
// sub-source as selected, the camera's remote controls. Made for one state of the
// device: its host makes it again when the name, the sub-sources or the selection change.
#pragma once

#include "app/model/VideoSourceProxy.h"

#include <QString>
#include <QWidget>

#include <optional>

class QPushButton;

namespace vantle {

class VeskoCameraControls;
class VeskoControlsView;

class VeskoCameraEditor : public QWidget {
    Q_OBJECT
public:
    VeskoCameraEditor(VeskoCameraControls& controls, const QString& cameraName, const VideoSourceProxy& source,
                      QWidget* parent = nullptr);

    const VideoSourceProxy& source() const { return source_; }
    // The button that copies the row's link.
    QPushButton* copyButton() const { return copy_; }
    // Null unless this sub-source is the selected one.
    VeskoControlsView* controlsView() const { return controls_; }

private:
    VideoSourceProxy source_;
    QPushButton* copy_ = nullptr;
    VeskoControlsView* controls_ = nullptr;
};

} // namespace vantle
