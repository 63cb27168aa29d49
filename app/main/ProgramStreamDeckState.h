// What the Stream Deck link shows of the running program and where its commands go: the
// presentation's layout and next step, the video source names, screen capture's
// applications with their window streams' sharing, and the program's URL commands.
#pragma once

#include "app/control/StreamDeckProgramState.h"

namespace vantle {

class ScreenCapture;

class ProgramStreamDeckState final : public StreamDeckProgramState {
    Q_OBJECT
public:
    explicit ProgramStreamDeckState(ScreenCapture& capture, QObject* parent = nullptr);

    bool asideLayout() const override;
    NextActionButtonState nextCardState() const override;
    QStringList videoSourceNames() const override;
    // The drawing-app client does not report its languages and tool images yet.
    std::optional<QStringList> liveTitlesLanguages() const override { return std::nullopt; }
    std::optional<QStringList> toolImages() const override { return std::nullopt; }
    std::optional<Applications> runningApplications() const override;
    void runURLCommand(const QString& urlText) override;

private:
    ScreenCapture& capture_;
};

} // namespace vantle
