// The drawing-app button of a window's toolbar: "Draftora", with a check mark while the
// drawing-app client holds a connection (from the first connecting step on). Its
// popover shows the link's state and, below it, the drawing-app control panel while a
// connection is held, or an introduction with the App Store link and the maker's page
// ("/draftora+vantle" on the web host) while none is. The control panel belongs to the
// presenting dashboard, which installs it through `setControlPanel`. Main thread only.
#pragma once

#include "app/link/ConnectionStatus.h"
#include "app/link/views/DownloadOnTheAppStoreButton.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vantle {

class ToolbarButton;
class ToolbarPopover;

class DraftoraToolbarButton : public QWidget {
    Q_OBJECT
public:
    using ControlPanel = std::function<QWidget*(QWidget* parent)>;

    explicit DraftoraToolbarButton(ConnectionStatus& status = ConnectionStatus::shared(),
                                   DownloadOnTheAppStoreButton::OpenURL openURL = {}, QWidget* parent = nullptr);

    static QUrl learnMoreURL();
    static void setControlPanel(ControlPanel panel);

    bool showsCheckMark() const;
    // True while the popover shows the introduction (no connection held).
    bool showsIntroduction() const;
    ToolbarButton* button() const { return button_; }
    ToolbarPopover* popover() const { return popover_; }
    QPushButton* learnMore() const { return learnMore_; }

private:
    void refresh();

    ConnectionStatus& status_;
    ToolbarButton* button_ = nullptr;
    QLabel* checkMark_ = nullptr;
    ToolbarPopover* popover_ = nullptr;
    QWidget* introduction_ = nullptr;
    QWidget* panel_ = nullptr;
    QPushButton* learnMore_ = nullptr;
};

} // namespace vantle
