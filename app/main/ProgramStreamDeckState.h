// What the Stream Deck link shows of the running program and where its commands go: the
// presentation's layout and next step, the video source names, the drawing app's
// languages and tool images, screen capture's applications with their window streams'
// sharing, and the program's URL commands.
#pragma once

#include "app/control/StreamDeckProgramState.h"

namespace vantle {

class DraftoraClientImpl;
class ScreenCapture;

class ProgramStreamDeckState final : public StreamDeckProgramState {
    Q_OBJECT
public:
    ProgramStreamDeckState(ScreenCapture& capture, const DraftoraClientImpl& drawingApp, QObject* parent = nullptr);

    bool asideLayout() const override;
    NextActionButtonState nextCardState() const override;
    QStringList videoSourceNames() const override;
    std::optional<QStringList> liveTitlesLanguages() const override;
    std::optional<QStringList> toolImages() const override;
    std::optional<Applications> runningApplications() const override;

private:
    ScreenCapture& capture_;
    const DraftoraClientImpl& drawingApp_;
};

} // namespace vantle
