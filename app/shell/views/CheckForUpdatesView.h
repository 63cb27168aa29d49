// The "Check for Updates…" menu item: enabled while the updater can check, and asks it
// to check when chosen.
#pragma once

#include <QAction>

namespace vantle {

class CheckForUpdatesViewModel;
class Updater;

class CheckForUpdatesView : public QAction {
    Q_OBJECT
public:
    CheckForUpdatesView(Updater& updater, QObject* parent = nullptr);

private:
    CheckForUpdatesViewModel* checkForUpdatesViewModel_;
};

} // namespace vantle
