/*
 * Answers whether the desktop HUD shows the program feed, and makes the tile for it. It listens to
 * the feed state and keeps the last answer in shown_, so listeners get willChange and changed as a
 * pair only when that answer flips.
 */
#include "app/output/views/CameraPreviewBackground.h"

#include "app/output/CameraExtensionInstaller.h"
#include "app/output/ProgramFeedState.h"
#include "app/output/ProgramFrameTap.h"
#include "app/output/views/CameraPreview.h"

namespace vantle {

CameraPreviewBackground::CameraPreviewBackground(ProgramFeedState& programFeedState, QObject* parent)
    : DesktopHUDBackground(parent), programFeedState_(programFeedState), shown_(showsProgramFeed())
{
    // Only a change of the mode's kind changes the background, not every feed change.
    connect(&programFeedState_, &ObservableObject::changed, this, [this] {
        const bool shown = showsProgramFeed();
        if (shown == shown_) return;
        emit willChange();
        shown_ = shown;
        emit changed();
    });
}

CameraPreviewBackground::~CameraPreviewBackground() { uninstall(); }

void CameraPreviewBackground::install() { DesktopHUDBackground::install(this); }

void CameraPreviewBackground::uninstall()
{
    // Another background may have been installed since; that one must stay in place.
    if (DesktopHUDBackground::installed() == this) DesktopHUDBackground::install(nullptr);
}

bool CameraPreviewBackground::showsProgramFeed() const
{
    return programFeedState_.mode->kind == DesktopHUDMode::Kind::programFeed;
}

QWidget* CameraPreviewBackground::makeProgramTile(QWidget* parent)
{
    // Passing true makes the preview follow the feed's active source instead of always showing the
    // virtual camera's picture.
    return new CameraPreview(true, programFeedState_, CameraExtensionInstaller::shared(), ProgramFrameTap::shared(), parent);
}

} // namespace vantle
