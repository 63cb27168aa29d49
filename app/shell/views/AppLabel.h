// An icon and a name for a capturable application or window, in the lists of capture
// sources. The caller gives the name to show (verbatim) and, when it has it, the
// application; otherwise the label finds the application among those owning the windows
// screen capture lists. On each appearance it picks the icon anew: the given
// application's, else that of the first listed application named exactly like the title.
// Until it first appears, a change of the list may pick the first application whose name
// the title contains (a window title holding its application's name). Main thread only.
#pragma once

#include "app/shell/ShareableWindow.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;

namespace vantle {

class AppIcon;
class ScreenCaptureState;

class AppLabel : public QWidget {
    Q_OBJECT
public:
    using Application = ShareableWindow::Application;

    AppLabel(QString title, std::optional<Application> app, ScreenCaptureState& screenCaptureState,
             QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    QLabel* titleLabel() const { return titleLabel_; }
    // The icon view shown now; none until one is picked.
    AppIcon* icon() const { return icon_; }

    // The applications that own the listed windows, in the order of their first window;
    // none before the first listing.
    static std::optional<std::vector<Application>> runningApplications(const ScreenCaptureState& state);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void chooseOnAppearing();
    void applicationsChanged();
    void setIcon(std::optional<QString> bundleIdentifier);

    QString title_;
    std::optional<Application> app_;
    ScreenCaptureState& screenCaptureState_;
    QHBoxLayout* layout_;
    QLabel* titleLabel_;
    QPointer<AppIcon> icon_;
    std::optional<std::vector<Application>> lastApplications_;
};

} // namespace vantle
