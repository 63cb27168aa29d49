#pragma once

#include "app/editor/window/DeckEditorWindow.h"
#include "app/link/ConnectionStatus.h"
#include "app/link/VeskoNetworkServer.h"
#include "app/link/views/DraftoraToolbarButton.h"
#include "app/link/views/VeskoCameraPanel.h"
#include "app/link/views/VeskoToolbarButton.h"
#include "app/link/views/VeskoToolbarButtons.h"
#include "app/shell/views/DocumentController.h"
#include "app/shell/views/DocumentWindow.h"

#include <QAction>
#include <QObject>
#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>
#include <vector>

namespace vantle {

class ProgramFeedMenu;

// Every document window's toolbar gets the companion apps' buttons beside its
// Teleprompter button: the webcam-app group (a button per connected device, whose popover
// shows the program feed's switch and source, the device's sub-sources, remote controls,
// presets and camera settings, or the promotion button while none is connected) and the
// drawing-app button. The popovers' source menus share the Output menu's rows.
class WebcamToolbars final : public QObject {
public:
    WebcamToolbars(VeskoNetworkServer& server, ProgramFeedMenu& programFeedMenu)
    {
        VeskoToolbarButton::setPopoverContent(
            [&programFeedMenu](QVBoxLayout& popover, const std::shared_ptr<VeskoCamera>& camera) {
                if (auto device = std::dynamic_pointer_cast<VeskoNetworkCamera>(camera))
                    popover.addWidget(new VeskoCameraPanel(std::move(device), programFeedMenu));
            });
        connect(&DocumentController::shared(), &DocumentController::documentWindowsChanged, this, [this] { equip(); });
        // The list is announced before it is stored: the buttons read it afterwards.
        server.cameraList.sink(this, [this](const VeskoNetworkServer::Cameras&) {
            QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
        });
        equip();
    }
    ~WebcamToolbars() override
    {
        // The buttons hold cameras; they go before the server does.
        for (const QPointer<QAction>& item : items_) delete item.data();
        VeskoToolbarButton::setPopoverContent({});
    }

private:
    void equip()
    {
        for (DocumentWindow* window : DocumentController::shared().documentWindows()) {
            auto* editor = window->findChild<DeckEditorWindow*>();
            if (!editor || window->findChild<VeskoToolbarButtons*>()) continue;
            auto* group = new VeskoToolbarButtons(nullptr, editor->toolbar());
            items_.emplace_back(editor->addBesideTeleprompter(group));
            items_.emplace_back(
                editor->addBesideTeleprompter(new DraftoraToolbarButton(ConnectionStatus::shared(), {}, editor->toolbar())));
            groups_.emplace_back(group);
        }
    }
    void refresh()
    {
        std::erase_if(items_, [](const QPointer<QAction>& item) { return item.isNull(); });
        std::erase_if(groups_, [](const QPointer<VeskoToolbarButtons>& group) { return group.isNull(); });
        for (const QPointer<VeskoToolbarButtons>& group : groups_) group->refresh();
    }

    std::vector<QPointer<QAction>> items_;   // deleting one takes its button away
    std::vector<QPointer<VeskoToolbarButtons>> groups_;
};

} // namespace vantle
