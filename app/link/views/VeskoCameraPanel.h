// What a connected webcam-app device's popover shows below its name: the program feed's
// switch and source menu (the program's single feed settings, shared with the Output
// menu), a divider, an editor per sub-source the device reports (its row with the link
// that selects it, and the remote camera controls below the selected one), the device's
// presets, and the camera's settings as a video source (its green screen, picture and
// lookup table). Follows the camera's reports. Main thread only.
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
class ProgramFeedControls;
class ProgramFeedMenu;
class VeskoCameraEditors;
class VeskoControlsView;
class VeskoNetworkCamera;
class VeskoPresetsList;

class VeskoCameraPanel : public QWidget {
    Q_OBJECT
public:
    VeskoCameraPanel(std::shared_ptr<VeskoNetworkCamera> camera, ProgramFeedMenu& programFeedMenu,
                     QWidget* parent = nullptr);
    ~VeskoCameraPanel() override;

    ProgramFeedControls* programFeedControls() const { return feed_; }
    QFrame* divider() const { return divider_; }
    VeskoCameraEditors* editors() const { return editors_; }
    // The copy buttons of the sub-source rows, in the device's order.
    std::vector<QPushButton*> rows() const;
    // Below the selected sub-source's row; null while the device reports none selected.
    VeskoControlsView* controlsView() const;
    VeskoPresetsList* presetsList() const { return presets_; }
    // The settings of the camera as a video source, stored under its name; none until the
    // device has named itself.
    CameraSettingsView* settingsView() const { return settings_; }

private:
    void refresh();

    std::shared_ptr<VeskoNetworkCamera> camera_;
    ProgramFeedControls* feed_ = nullptr;
    QFrame* divider_ = nullptr;
    VeskoCameraEditors* editors_ = nullptr;
    VeskoPresetsList* presets_ = nullptr;
    CameraSettingsView* settings_ = nullptr;
    QString presetsName_;
};

} // namespace vantle
