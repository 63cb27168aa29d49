// The strip of camera presets a webcam-app camera reported: a tile per preset with its
// picture, the device camera's name and a one-line summary of its values. Clicking a
// tile asks the device to apply the preset; the tile's context menu copies a
// "vantle://vesko/..." link that applies it from anywhere. Shows nothing while the camera
// has no presets. Main thread only.
#pragma once

#include "app/link/CameraPreset.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace vantle {

class VeskoCameraControls;

class VeskoPresetsList : public QWidget {
    Q_OBJECT
public:
    VeskoPresetsList(VeskoCameraControls& camera, QString cameraName, QWidget* parent = nullptr);

    // "vantle://vesko/<name>/presets/<id>/select", the path percent-encoded as a URL
    // path is (slashes stay, so a name holding one gives more path components).
    static QString deepLink(const QString& cameraName, const QString& presetId);
    static QString valueText(float value, CameraControl control);
    static QString timeText(const MediaTime& time, CameraControl control);
    // The preset's summary line: for each summary control its value text, then its time
    // text, each where the preset has one.
    static QString summary(const CameraPreset& preset);
    // The picture of a preset; null when the bytes are no picture or one too large to
    // decode safely.
    static QImage decodePicture(const QByteArray& imageData);

    const std::vector<QPushButton*>& tiles() const { return tiles_; }
    QLabel* heading() const { return heading_; }
    // What the tile's "Copy Deep Link" item does.
    void copyDeepLink(const QString& presetId) const;

private:
    void rebuild();
    QPushButton* makeTile(const CameraPreset& preset);

    VeskoCameraControls& camera_;
    QString cameraName_;
    QLabel* heading_ = nullptr;
    QWidget* strip_ = nullptr;
    QHBoxLayout* stripLayout_ = nullptr;
    std::vector<QPushButton*> tiles_;
    std::vector<CameraPreset> shown_;
};

} // namespace vantle
