// The choice of drawing app when several are on the network: it lists the apps the
// drawing-app client found, each with where it is, and connects the one the user picks. It shows itself while the
// client waits for that choice and hides once the client connects. Main thread.
#pragma once

#include "platform/net/ServiceEndpoint.h"

#include <QDialog>
#include <QList>

class QListWidget;
class QPushButton;

namespace vantle {

class DraftoraClientImpl;

class DrawingAppPicker : public QDialog {
    Q_OBJECT
public:
    explicit DrawingAppPicker(DraftoraClientImpl& client, QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }
    QPushButton* connectButton() const { return connect_; }

private:
    void refresh(bool awaiting);

    DraftoraClientImpl& client_;
    QListWidget* list_ = nullptr;
    QPushButton* connect_ = nullptr;
    QList<ServiceEndpoint> shown_;   // the apps the rows stand for, in row order
};

} // namespace vantle
