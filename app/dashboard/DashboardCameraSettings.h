// The dashboard's fold-out camera settings: a header "<main camera> Settings" with a
// disclosure chevron (none while no camera is chosen) and, while open, the main camera's
// settings view inline. It stays open across a change of the main camera and then shows
// the new camera's settings. Main thread.
#pragma once

#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace vantle {

class DashboardCameraSettings : public QWidget {
    Q_OBJECT
public:
    explicit DashboardCameraSettings(QWidget* parent = nullptr);

    bool showingSettings() const { return showingSettings_; }
    void setShowingSettings(bool showing);
    QToolButton* header() const { return header_; }
    // The settings view shown, or null while closed.
    QWidget* panel() const { return panel_; }

public slots:
    void refresh();

private:
    QToolButton* header_;
    QVBoxLayout* panelHost_;
    QWidget* panel_ = nullptr;
    QString panelSource_;   // the source the panel was made for
    bool showingSettings_ = false;
};

} // namespace vantle
