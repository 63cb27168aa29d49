// The selected video source, as far as the shell needs it: which kind it is and the
// names it goes by. The video sources build these from their streams and cameras.
#pragma once

#include <QString>

namespace vantle {

class SourceSelection {
public:
    enum class Kind { captureDevice, veskoCamera, none, debugImageCamera };

    // A capture device stream: the device's localised name, the stream's disambiguating
    // name when it has one (two devices with one name), and whether the device reports
    // itself as a phone camera handed over from another device.
    static SourceSelection captureDevice(QString localizedName, QString disambiguatingName = {},
                                         bool isContinuityCamera = false);
    // A camera of the companion webcam app.
    static SourceSelection veskoCamera(QString cameraName);
    static SourceSelection none();
    static SourceSelection debugImageCamera();

    Kind kind() const { return kind_; }
    bool isContinuityCamera() const { return isContinuityCamera_; }

    // The name shown to the user and the key of the source's configuration.
    QString displayName() const;
    // The name under which the source's lookup table is stored.
    QString name() const;

private:
    SourceSelection(Kind kind, QString cameraName, bool isContinuityCamera = false);

    Kind kind_;
    QString cameraName_;
    bool isContinuityCamera_ = false;
};

} // namespace vantle
