// The desktop HUD's background as the program feed decides it: transparent while the
// feed's HUD mode is a transparent window, otherwise the teleprompter window's program
// tile (a camera preview showing the feed's active source under the teleprompter text).
#pragma once

#include "app/shell/views/DesktopHUDBackground.h"

namespace vantle {

class ProgramFeedState;

class CameraPreviewBackground : public DesktopHUDBackground {
    Q_OBJECT
public:
    explicit CameraPreviewBackground(ProgramFeedState& programFeedState, QObject* parent = nullptr);
    // Takes itself out when it is still the installed background.
    ~CameraPreviewBackground() override;

    void install();
    void uninstall();

    bool showsProgramFeed() const override;
    QWidget* makeProgramTile(QWidget* parent) override;

private:
    ProgramFeedState& programFeedState_;
    bool shown_;
};

} // namespace vantle
