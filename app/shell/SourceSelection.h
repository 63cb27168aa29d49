// One camera choice of the program: a capture-device stream, a camera of the companion
// webcam app, no camera, or the debug picture. A choice is known by its name: two
// selections are the same choice when their names are equal, whatever object they carry,
// and the name keys the source's stored data. The payload is held strongly, so a
// selection keeps its stream alive after the stream has left the source list.
#pragma once

#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class Presentable;
class VeskoCamera;

class SourceSelection {
public:
    enum class Kind { captureDevice, veskoCamera, none, debugImageCamera };

    // What a selection asks of a capture-device stream; the video sources' stream is one.
    class CaptureStream {
    public:
        virtual ~CaptureStream() = default;
        // The disambiguating name when the stream has one, else the device's own name.
        virtual QString sourceName() const = 0;
        // A phone camera handed over from another device.
        virtual bool isContinuityCamera() const { return false; }
        virtual bool isRunning() const = 0;
        // Starts capture without a frame callback; stops it.
        virtual void start() = 0;
        virtual void stop() = 0;
        // The stream as a source of the program picture.
        virtual std::shared_ptr<Presentable> presentable() = 0;
    };

    // The initial value of every selection.
    SourceSelection() : SourceSelection(Kind::none, {}) {}

    static SourceSelection captureDevice(std::shared_ptr<CaptureStream> stream);
    static SourceSelection veskoCamera(std::shared_ptr<VeskoCamera> camera);
    static SourceSelection none();
    static SourceSelection debugImageCamera();
    // Selections that carry only a name (no stream or camera behind them): what a
    // stored setting or a test names. Such a capture device has the disambiguating name
    // when one is given, else the localised one.
    static SourceSelection captureDevice(QString localizedName, QString disambiguatingName = {},
                                         bool isContinuityCamera = false);
    static SourceSelection veskoCamera(QString cameraName);

    Kind kind() const { return kind_; }
    bool isContinuityCamera() const;

    // Read from the payload's current state on every call.
    QString name() const;          // the key of the source's stored data ("none", "debug")
    QString displayName() const;   // what lists and look-ups by name compare ("Select camera...", "Debug")
    QString id() const { return name(); }
    // The id of the sub-source a webcam-app camera reports as selected; none otherwise.
    std::optional<QString> selectedSubsourceID() const;
    // A debug picture counts as running; no camera never runs.
    bool isRunning() const;
    // Capture device: starts or stops its stream; webcam-app camera: its video; the
    // fixed choices do nothing.
    void start() const;
    void stop() const;
    // The link that selects this camera: "vantle://camera/" and the display name,
    // percent-encoded as a URL path.
    QString deepLink() const;
    // For log lines.
    QString description() const;

    const std::shared_ptr<CaptureStream>& captureStream() const { return stream_; }
    const std::shared_ptr<VeskoCamera>& veskoCameraObject() const { return camera_; }
    // The stream or camera as a source of the program picture; nothing for the fixed
    // choices and for selections that carry only a name.
    std::shared_ptr<Presentable> presentable() const;

    friend bool operator==(const SourceSelection& a, const SourceSelection& b) { return a.name() == b.name(); }
    // Whether `list` holds a selection of the same name.
    static bool contains(const std::vector<SourceSelection>& list, const SourceSelection& selection);

private:
    SourceSelection(Kind kind, QString cameraName, bool isContinuityCamera = false);

    Kind kind_;
    QString cameraName_;   // name-only selections
    bool isContinuityCamera_ = false;
    std::shared_ptr<CaptureStream> stream_;
    std::shared_ptr<VeskoCamera> camera_;
};

std::size_t qHash(const SourceSelection& selection, std::size_t seed = 0);

} // namespace vantle

template <>
struct std::hash<vantle::SourceSelection> {
    std::size_t operator()(const vantle::SourceSelection& selection) const { return vantle::qHash(selection); }
};
