// One connected camera of the companion webcam app, as far as presentation control
// tells it about the program picture and the teleprompter.
#pragma once

#include "app/model/SlideLayout.h"
#include "app/model/VideoSourceProxy.h"
#include "app/shell/SceneLayout.h"
#include "platform/core/ObservableObject.h"

#include <QString>

#include <optional>
#include <vector>

namespace vantle {

class VeskoCamera {
public:
    virtual ~VeskoCamera() = default;

    // The name the camera goes by as a video source.
    virtual QString name() const = 0;
    // The sub-sources the device offers (its cameras and screens), in its order; none
    // until the device has described them.
    virtual std::vector<VideoSourceProxy> sources() const { return {}; }
    // The sub-source the device reports as the one it shows; none until it says so.
    virtual std::optional<VideoSourceProxy> selectedSource() const { return std::nullopt; }
    // Asks the device to show the sub-source with that id; the device answers with its
    // new selection.
    virtual void selectSource(const QString& /*subsourceId*/) {}
    // Tells the webcam app the slide layout and program arrangement now shown; returns
    // at once when both equal what it was told last.
    virtual void applyPresentationLayout(std::optional<SlideLayout> slideLayout, SceneLayout sceneLayout) = 0;
    // Asks the webcam app to switch to the preset with that id. Until the companion link
    // takes it over, it only logs the request.
    virtual void selectPreset(const QString& presetId);
    // Shows `caption` on the webcam app's own teleprompter (one control message with the
    // caption as its only string argument). Until the companion link takes it over, it
    // only logs the request.
    virtual void sendTeleprompterText(const QString& caption);
    // Asks the device for its video, and tells it to stop; the source selection calls
    // them as the camera becomes the shown source and stops being it.
    virtual void startVideoStream() {}
    virtual void stopVideoStream() {}
    // True from the stream request until it is stopped.
    virtual bool isStreaming() const { return false; }
    // True once the connection to the device has failed or was cancelled; such a camera
    // never shows a picture again.
    virtual bool connectionEnded() const { return false; }
    // Announces (before it happens) each change of the sub-sources or the selection; none
    // when the camera never changes them.
    virtual ObservableObject* subsourceChanges() { return nullptr; }
};

} // namespace vantle
