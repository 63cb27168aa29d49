// Mirrors the updater's "a check may start" flag for the menu item.
#pragma once

#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

namespace vantle {

class Updater;

class CheckForUpdatesViewModel : public ObservableObject {
    Q_OBJECT
public:
    // Takes the updater's current value at once and follows every later one for as long
    // as this object lives.
    explicit CheckForUpdatesViewModel(Updater& updater, QObject* parent = nullptr);

    Published<bool> canCheckForUpdates{this, false};
};

} // namespace vantle
