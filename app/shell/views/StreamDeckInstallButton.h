// "Install Stream Deck Plugin...": hands the packaged plug-in file to the desktop, which
// opens it with the Stream Deck software. Nothing happens when the file is not installed.
#pragma once

#include <QAction>

namespace vantle {

class StreamDeckInstallButton : public QAction {
    Q_OBJECT
public:
    explicit StreamDeckInstallButton(QObject* parent = nullptr);
};

} // namespace vantle
