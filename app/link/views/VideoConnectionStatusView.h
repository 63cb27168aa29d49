// The one-line state of the drawing-app link: scanning (with a busy indicator),
// connecting, or connected (with a green check). Follows the link's status object, and
// while it waits for a device with discovery unavailable it says why none can be found.
#pragma once

#include "app/link/ConnectionStatus.h"
#include "platform/net/ServiceDiscoveryStatus.h"

#include <QWidget>

class QLabel;
class QProgressBar;

namespace vantle {

class VideoConnectionStatusView : public QWidget {
    Q_OBJECT
public:
    explicit VideoConnectionStatusView(ConnectionStatus& connectionStatus, QWidget* parent = nullptr,
                                       ServiceDiscoveryStatus& discovery = ServiceDiscoveryStatus::shared());

    QString text() const;
    bool showsBusyIndicator() const;
    bool showsCheckMark() const;

private:
    void refresh();

    ConnectionStatus& status_;
    ServiceDiscoveryStatus& discovery_;
    QProgressBar* busy_ = nullptr;
    QLabel* text_ = nullptr;
    QLabel* check_ = nullptr;
};

} // namespace vantle
