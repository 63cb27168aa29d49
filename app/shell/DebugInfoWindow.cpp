/*
 * Stores the four state objects it is given and shows just a title label, which the stretch below
 * keeps at the top. The label and the layout have the window as parent, which deletes them.
 */
#include "app/shell/DebugInfoWindow.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vantle {

DebugInfoWindow::DebugInfoWindow(DebugInfo& debugInfo, AudioState& audioState, VideoSourcesState& videoSourcesState,
                                 ScreenCaptureState& screenCaptureState, QWidget* parent)
    : QWidget(parent),
      debugInfo_(debugInfo),
      audioState_(audioState),
      videoSourcesState_(videoSourcesState),
      screenCaptureState_(screenCaptureState)
{
    setObjectName(QStringLiteral("DebugInfoWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Debug Panel"), this));
    layout->addStretch();
}

} // namespace vantle
