// The presenting dashboard: the control pads the speaker works with while presenting,
// in the order audio, main camera, share, slide and aside 3D, with the dashboard tip
// beside it until the tip is closed. The vertical arrangement, which every container
// uses, stacks the pads in one centred column under a "Dashboard" header line and ends
// with the main camera's fold-out settings; the horizontal one is one row of the pads
// alone. It keeps no state: the pads follow the shared objects.
#pragma once

#include <QWidget>

namespace vantle {

class TipModifier;

class DashboardView : public QWidget {
    Q_OBJECT
public:
    explicit DashboardView(bool horizontal = false, QWidget* parent = nullptr);

    bool horizontal() const { return horizontal_; }
    // The pads in order (audio, camera, share, slide, aside).
    QList<QWidget*> pads() const { return pads_; }
    QWidget* header() const { return header_; }
    QWidget* cameraSettings() const { return cameraSettings_; }
    TipModifier* tip() const { return tip_; }

private:
    bool horizontal_;
    QList<QWidget*> pads_;
    QWidget* header_ = nullptr;
    QWidget* cameraSettings_ = nullptr;
    TipModifier* tip_ = nullptr;
};

} // namespace vantle
