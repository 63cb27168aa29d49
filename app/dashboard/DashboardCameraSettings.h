// The dashboard's fold-out camera settings: a header "<main camera> Settings" with a
// disclosure chevron (none while no camera is chosen) and, while open, the main camera's
// settings view inline, followed for a webcam-app camera by an editor per sub-source of
// the device. It stays open across a change of the main camera and then shows the new
// camera's settings. Main thread.
#pragma once

#include <QWidget>

#include <memory>

class QToolButton;
class QVBoxLayout;

namespace vantle {

class VeskoCameraEditors;
class VeskoNetworkCamera;

class DashboardCameraSettings : public QWidget {
    Q_OBJECT
public:
    explicit DashboardCameraSettings(QWidget* parent = nullptr);

    bool showingSettings() const { return showingSettings_; }
    void setShowingSettings(bool showing);
    QToolButton* header() const { return header_; }
    // The settings view shown, or null while closed.
    QWidget* panel() const { return panel_; }
    // The sub-source editors of the open panel; null while closed or for a camera that is
    // no webcam-app device.
    VeskoCameraEditors* editors() const { return editors_; }

public slots:
    void refresh();

private:
    QToolButton* header_;
    QVBoxLayout* panelHost_;
    QWidget* panel_ = nullptr;
    VeskoCameraEditors* editors_ = nullptr;
    QString panelSource_;   // the source the panel was made for
    std::shared_ptr<VeskoNetworkCamera> panelDevice_;
    bool showingSettings_ = false;
};

} // namespace vantle
