/*
 * Builds checkable rows from the feed state and the window list, and hands the user's choice back
 * to the feed state. An opening menu goes through fillWith(), which remembers the menu and the
 * rows it wants, builds them, then asks for a fresh window list. Later changed signals from either
 * state rebuild that menu from scratch, so a row need only be right for the moment it was built.
 */
#include "app/output/views/ProgramFeedMenu.h"

#include "app/control/views/MenuItemText.h"
#include "app/output/ProgramFeedState.h"
#include "app/shell/ScreenCaptureState.h"

#include <QAction>
#include <QMenu>

namespace vantle {

ProgramFeedMenu::ProgramFeedMenu(ProgramFeedState& programFeedState, ScreenCaptureState& screenCaptureState,
                                 QObject* parent)
    : QObject(parent), programFeedState_(programFeedState), screenCaptureState_(screenCaptureState)
{
    // shown_ turns null when its menu is deleted but keeps pointing at a menu that was merely
    // closed, so both tests are needed. A closed menu is left as it is until it is filled again.
    const auto rebuild = [this] {
        if (shown_ && shown_->isVisible()) build(shown_);
    };
    connect(&programFeedState_, &ObservableObject::changed, this, rebuild);
    connect(&screenCaptureState_, &ObservableObject::changed, this, rebuild);
}

void ProgramFeedMenu::fill(QMenu* menu) { fillWith(menu, Rows::all); }

void ProgramFeedMenu::fillSources(QMenu* menu) { fillWith(menu, Rows::sources); }

// The menu and the choice of rows are stored before build(), which reads shownRows_, and before
// refresh_, whose result can come back as a changed signal that rebuilds shown_. The rows are
// first made from the window list already held, so the menu has content before a new list arrives.
void ProgramFeedMenu::fillWith(QMenu* menu, Rows rows)
{
    shown_ = menu;
    shownRows_ = rows;
    build(menu);
    if (refresh_) refresh_();
}

void ProgramFeedMenu::build(QMenu* menu)
{
    menu->clear();
    if (shownRows_ == Rows::all) addSwitchAndDevices(menu);
    addSources(menu);
}

void ProgramFeedMenu::addSwitchAndDevices(QMenu* menu)
{
    ProgramFeedState& state = programFeedState_;

    QAction* send = menu->addAction(tr("&Send Output to Vesko"));
    send->setCheckable(true);
    send->setChecked(state.shouldSendToVesko.get());
    // Flips the value the state has when the row is chosen, rather than copying the row's own
    // tick.
    connect(send, &QAction::triggered, &state, [&state] { state.shouldSendToVesko.set(!state.shouldSendToVesko.get()); });

    menu->addSeparator();
    menu->addAction(tr("Output"))->setEnabled(false);
    // Only devices the user let in are outputs: another host can announce any name.
    ProgramFeedState::Devices devices;
    for (const auto& device : state.devices.get())
        if (device && device->isApproved()) devices.push_back(device);
    if (devices.empty()) menu->addAction(tr("Launch Vesko on iOS device to continue"))->setEnabled(false);
    for (const auto& device : devices) {
        const QString name = device->name();
        QAction* row = menu->addAction(menuItemText(name));
        row->setCheckable(true);
        row->setChecked(state.outputDeviceName.get() == name);
        // A radio choice: choosing the row that is on leaves it on.
        connect(row, &QAction::triggered, &state, [&state, name] { state.outputDeviceName.set(name); });
    }

    menu->addSeparator();
    menu->addAction(tr("Source"))->setEnabled(false);
}

void ProgramFeedMenu::addSources(QMenu* menu)
{
    ProgramFeedState& state = programFeedState_;
    const ProgramFeedSource active = state.activeSource.get();
    QAction* virtualCamera = menu->addAction(tr("&Virtual Camera"));
    virtualCamera->setCheckable(true);
    virtualCamera->setChecked(active.kind == ProgramFeedSource::Kind::virtualCamera);
    connect(virtualCamera, &QAction::triggered, &state,
            [&state] { state.activeSource.set(ProgramFeedSource::virtualCamera()); });

    // A reason takes the place of the window rows. With neither a reason nor a list, the menu ends
    // after the virtual camera row.
    if (const auto reason = screenCaptureState_.windowListUnavailableReason()) {
        menu->addAction(*reason)->setEnabled(false);
        return;
    }
    const auto& windows = screenCaptureState_.allWindows.get();
    if (!windows) return;
    const QString activeName = active.name();
    for (const ShareableWindow& window : *windows) {
        const QString name = ProgramFeedState::displayName(window);
        QAction* row = menu->addAction(menuItemText(name));
        row->setCheckable(true);
        const bool on = name == activeName;
        row->setChecked(on);
        row->setData(QVariant::fromValue<quint64>(window.windowId));
        // The window is captured by value because the list it came from may be replaced while the
        // row exists; `on` is the tick as it was at this build.
        connect(row, &QAction::triggered, &state, [&state, window, on] {
            if (!on) state.startWindowStream(window);   // turning a row off does nothing
        });
    }
}

} // namespace vantle
