// The one-line state of the drawing-app link: scanning (with a busy indicator),
// connecting, or connected (with a green check). Follows the link's status object.
#pragma once

#include "app/link/ConnectionStatus.h"

#include <QWidget>

class QLabel;
class QProgressBar;

namespace vantle {

class VideoConnectionStatusView : public QWidget {
    Q_OBJECT
public:
    explicit VideoConnectionStatusView(ConnectionStatus& connectionStatus, QWidget* parent = nullptr);

    QString text() const;
    bool showsBusyIndicator() const;
    bool showsCheckMark() const;

private:
    void refresh();

    ConnectionStatus& status_;
    QProgressBar* busy_ = nullptr;
    QLabel* text_ = nullptr;
    QLabel* check_ = nullptr;
};

} // namespace vantle
