/*
 * Builds the Output menu and routes its choices two ways: checkable items read and write the
 * settings, while the others call functions from one process-wide provider set. Providers are
 * looked up when an item is chosen or a submenu opens, so addItems may run before setProviders.
 * The camera submenu also follows the extension's state through its change signal.
 */
#include "app/shell/views/StudioOutputMenu.h"

#include "app/shell/ExtensionState.h"
#include "app/shell/Settings.h"

#include <QAction>
#include <QMenu>

namespace vantle {

namespace {

StudioOutputMenu::Providers& installedProviders()
{
    static StudioOutputMenu::Providers providers;
    return providers;
}

// Runs the provider the action names at the moment it is chosen.
void callProvider(std::function<void()> StudioOutputMenu::Providers::*provider)
{
    // The pointer to member names a slot in the set, not a function, so a provider replaced later
    // is the one called.
    const auto& fn = installedProviders().*provider;
    if (fn) fn();
}

} // namespace

bool StudioOutputMenu::cameraExtensionInstalled(ExtensionState::Status status)
{
    // An unknown status counts as not installed, so the install request is offered. The switch has
    // no default, which lets the compiler point out a status added later.
    switch (status) {
    case ExtensionState::Status::installed:
    case ExtensionState::Status::requiresReboot:
    case ExtensionState::Status::requiresApproval:
        return true;
    case ExtensionState::Status::unknown:
    case ExtensionState::Status::notInstalled:
    case ExtensionState::Status::uninstalled:
        break;
    }
    return false;
}

void StudioOutputMenu::setProviders(Providers providers)
{
    // Replaces the whole set: a provider left empty in the new one is gone, even if it was
    // installed before.
    installedProviders() = std::move(providers);
}

const StudioOutputMenu::Providers& StudioOutputMenu::providers()
{
    return installedProviders();
}

StudioOutputMenu::StudioOutputMenu(ExtensionState& extensionState, AudioState& audioState, Settings& settings,
                                   QObject* parent)
    : QObject(parent), extensionState_(extensionState), audioState_(audioState), settings_(settings)
{
}

// Both connections end with the action, not with this object. The getters and setters passed by
// addItems capture this object, so it must outlive the menu's use.
QAction* StudioOutputMenu::addCheckable(QMenu* menu, const QString& title, std::function<bool()> get,
                                        std::function<void(bool)> set)
{
    QAction* action = menu->addAction(title);
    action->setCheckable(true);
    action->setChecked(get());
    connect(menu, &QMenu::aboutToShow, action, [action, get] { action->setChecked(get()); });
    // The new value comes from the stored setting, not from the action's check mark: if the
    // setting turned on while the menu showed it off, a click turns it off.
    connect(action, &QAction::triggered, action, [get, set] { set(!get()); });
    return action;
}

QMenu* StudioOutputMenu::addFilledSubmenu(QMenu* menu, const QString& title,
                                          std::function<void(QMenu*)> Providers::*fill)
{
    QMenu* submenu = menu->addMenu(title);
    connect(submenu, &QMenu::aboutToShow, submenu, [submenu, fill] {
        // Clearing first keeps entries from piling up over repeated openings, and leaves the
        // submenu empty when there is no provider.
        submenu->clear();
        const auto& fn = installedProviders().*fill;
        if (fn) fn(submenu);
    });
    return submenu;
}

// Appends the items in display order; call it once for a menu, as a second call would add them all
// again.
void StudioOutputMenu::addItems(QMenu* menu)
{
    addFilledSubmenu(menu, tr("&Headphone Output"), &Providers::fillHeadphoneOutput);
    menu->addSeparator();

    QMenu* camera = menu->addMenu(tr("Virtual &Camera"));
    QAction* installCamera = camera->addAction(tr("&Install Camera Extension"));
    connect(installCamera, &QAction::triggered, this, [] { callProvider(&Providers::installCameraExtension); });
    QAction* uninstallCamera = camera->addAction(tr("&Uninstall Camera Extension"));
    connect(uninstallCamera, &QAction::triggered, this, [] { callProvider(&Providers::uninstallCameraExtension); });
    // Only the request that applies to the installation as it stands is offered.
    const auto offerCameraRequest = [this, installCamera, uninstallCamera] {
        const bool installed = cameraExtensionInstalled(extensionState_.status.get());
        installCamera->setVisible(!installed);
        uninstallCamera->setVisible(installed);
    };
    // The signal reports only later changes, so the direct call after it sets the first state;
    // otherwise both requests would show until then.
    connect(&extensionState_, &ObservableObject::changed, installCamera, offerCameraRequest);
    offerCameraRequest();
    camera->addSeparator();
    camera->addSeparator();
    // QMenu folds adjacent separators away unless told not to.
    camera->setSeparatorsCollapsible(false);
    addCheckable(camera, tr("&Debug Camera Extension"), [this] { return settings_.debugCameraExtension.get(); },
                 [this](bool on) { settings_.debugCameraExtension.set(on); });

    QMenu* mic = menu->addMenu(tr("Virtual &Mic"));
    QAction* install = mic->addAction(tr("&Install Virtual Mic"));
    install->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::META | Qt::Key_I));
    connect(install, &QAction::triggered, this, [] { callProvider(&Providers::installVirtualMic); });
    QAction* uninstall = mic->addAction(tr("&Uninstall Virtual Mic"));
    uninstall->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::META | Qt::Key_U));
    connect(uninstall, &QAction::triggered, this, [] { callProvider(&Providers::uninstallVirtualMic); });
    mic->addSeparator();
    addCheckable(mic, tr("&Show Audio Health Meters"), [this] { return settings_.showAudioHealthMeters.get(); },
                 [this](bool on) { settings_.showAudioHealthMeters.set(on); });

    addFilledSubmenu(menu, tr("&Program Feed"), &Providers::fillProgramFeed);

    QMenu* recording = menu->addMenu(tr("&Recording (Experimental)"));
    addCheckable(recording, tr("&Allow Recording"), [this] { return settings_.allowRecording.get(); },
                 [this](bool on) { settings_.allowRecording.set(on); });

    QMenu* frame = menu->addMenu(tr("Current &Frame"));
    QAction* copy = frame->addAction(tr("&Copy Current Frame"));
    // Alt+F opens the File menu, so the copy takes Shift where the save takes Alt.
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    connect(copy, &QAction::triggered, this, [] { callProvider(&Providers::copyCurrentFrame); });
    QAction* save = frame->addAction(tr("&Save Current Frame"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
    connect(save, &QAction::triggered, this, [] { callProvider(&Providers::saveCurrentFrame); });
}

} // namespace vantle
