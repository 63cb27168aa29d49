// What a connected webcam-app device's popover shows below its name: one row per
// sub-source the device reports (its symbol, its title and the command that selects the
// camera and sub-source, copied to the clipboard as a "vantle://" link by the row's
// button), the remote camera controls below the row of the sub-source the device reports
// as selected, then the device's presets and, below a divider, the camera's settings (its
// green screen, picture and lookup table). Follows the camera's reports. Main thread only.
#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QFrame;
class QPushButton;
class QVBoxLayout;

namespace vantle {

class CameraSettingsView;
class VeskoControlsView;
class VeskoNetworkCamera;
class VeskoPresetsList;

class VeskoCameraPanel : public QWidget {
    Q_OBJECT
public:
    explicit VeskoCameraPanel(std::shared_ptr<VeskoNetworkCamera> camera, QWidget* parent = nullptr);
    ~VeskoCameraPanel() override;

    // The copy buttons of the sub-source rows, in the device's order.
    const std::vector<QPushButton*>& rows() const { return rows_; }
    // Below the selected sub-source's row; null while the device reports none selected.
    VeskoControlsView* controlsView() const { return controls_; }
    VeskoPresetsList* presetsList() const { return presets_; }
    // The settings of the camera as a video source, stored under its name; none until the
    // device has named itself.
    CameraSettingsView* settingsView() const { return settings_; }

private:
    void refresh();
    QString shownState() const;

    std::shared_ptr<VeskoNetworkCamera> camera_;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::vector<QPushButton*> rows_;
    VeskoControlsView* controls_ = nullptr;
    VeskoPresetsList* presets_ = nullptr;
    QFrame* divider_ = nullptr;
    CameraSettingsView* settings_ = nullptr;
    QString shown_;
    QString presetsName_;
};

} // namespace vantle
