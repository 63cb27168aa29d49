/*
 * Builds a column with a title and two labels, one for the process ids of the virtual camera's
 * clients and one for its active streams. A lambda formats each label. It is called once with the
 * current value and then registered as a sink, so first display and later changes share the same
 * code.
 */
#include "app/shell/views/DebugInfoWindow.h"

#include "app/shell/DebugInfo.h"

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

    auto* clients = new QLabel(this);
    clients->setObjectName(QStringLiteral("virtualCameraClients"));
    auto* streams = new QLabel(this);
    streams->setObjectName(QStringLiteral("virtualCameraActiveStreams"));
    // Ids 12 and 40 read "12, 40" after the prefix. As a sink this runs after the constructor has
    // returned, so it copies the label pointer; a reference to the local variable would dangle.
    auto showClients = [clients](const std::vector<std::int32_t>& pids) {
        QStringList texts;
        for (std::int32_t pid : pids) texts << QString::number(pid);
        clients->setText(QStringLiteral("Virtual camera clients: ") +
                         (texts.isEmpty() ? QStringLiteral("none") : texts.join(QStringLiteral(", "))));
    };
    auto showStreams = [streams](int count) { streams->setText(QStringLiteral("Virtual camera active streams: %1").arg(count)); };
    showClients(debugInfo_.virtualCameraClientProcessIdentifiers.get());
    showStreams(debugInfo_.virtualCameraActiveStreamCount.get());
    debugInfo_.virtualCameraClientProcessIdentifiers.sink(clients, showClients);
    debugInfo_.virtualCameraActiveStreamCount.sink(streams, showStreams);
    layout->addWidget(clients);
    layout->addWidget(streams);
    // The stretch takes the spare height and keeps the lines at the top.
    layout->addStretch();
}

} // namespace vantle
