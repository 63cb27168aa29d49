/*
 * Shows a title with an application icon in front of it, choosing the icon from the windows that
 * screen capture lists. Two paths lead to setIcon: each real appearance picks by the given
 * application or an exact name, and a change of the list picks by a name contained in the title,
 * but only while no icon view exists. The last seen application list is kept to tell real changes
 * from other notifications.
 */
#include "app/shell/views/AppLabel.h"

#include "app/shell/ScreenCaptureState.h"
#include "app/shell/views/AppIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>

#include <algorithm>

namespace vantle {

AppLabel::AppLabel(QString title, std::optional<Application> app, ScreenCaptureState& screenCaptureState,
                   QWidget* parent)
    : QWidget(parent),
      title_(std::move(title)),
      app_(std::move(app)),
      screenCaptureState_(screenCaptureState),
      layout_(new QHBoxLayout(this)),
      titleLabel_(new QLabel(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    // Shown as given: never a translation key, never rich text.
    titleLabel_->setTextFormat(Qt::PlainText);
    titleLabel_->setText(title_);
    layout_->addWidget(titleLabel_);
    // Taken before connecting, so a first notification that leaves the list alone compares equal
    // and is ignored.
    lastApplications_ = runningApplications(screenCaptureState_);
    connect(&screenCaptureState_, &ObservableObject::changed, this, &AppLabel::applicationsChanged);
}

std::optional<std::vector<AppLabel::Application>> AppLabel::runningApplications(const ScreenCaptureState& state)
{
    const auto& windows = state.allWindows.get();
    if (!windows) return std::nullopt;
    // Windows without an owner are skipped and repeated owners dropped: windows of A, B, A give A,
    // B.
    std::vector<Application> applications;
    for (const ShareableWindow& window : *windows)
        if (window.owningApplication &&
            std::find(applications.begin(), applications.end(), *window.owningApplication) == applications.end())
            applications.push_back(*window.owningApplication);
    return applications;
}

void AppLabel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a real appearance, not one the window system repeats.
    if (!event->spontaneous()) chooseOnAppearing();
}

void AppLabel::chooseOnAppearing()
{
    if (app_) {
        setIcon(app_->bundleIdentifier);
        return;
    }
    // Nothing listed yet and nothing matching both end in an icon view without an identifier,
    // which shows the busy arc.
    const auto applications = runningApplications(screenCaptureState_);
    if (!applications) {
        setIcon(std::nullopt);
        return;
    }
    const auto match = std::find_if(applications->begin(), applications->end(),
                                    [this](const Application& application) { return application.name == title_; });
    setIcon(match == applications->end() ? std::nullopt : std::optional(match->bundleIdentifier));
}

void AppLabel::applicationsChanged()
{
    // Other changes of the capture state leave the list as it was.
    auto applications = runningApplications(screenCaptureState_);
    if (applications == lastApplications_) return;
    // Stored before the early return below, so the comparison stays current even when no icon is
    // picked.
    lastApplications_ = applications;
    // An icon view still showing its busy arc counts too; it is replaced at the next appearance,
    // not here.
    if (icon_ || !applications) return;
    // Looser than the match on appearing: the title "Inbox - Mail" finds an application named
    // "Mail". If several names occur in the title, the first listed wins.
    const auto match = std::find_if(applications->begin(), applications->end(), [this](const Application& application) {
        return title_.contains(application.name);
    });
    if (match != applications->end()) setIcon(match->bundleIdentifier);
}

void AppLabel::setIcon(std::optional<QString> bundleIdentifier)
{
    // Deleted at once, which also takes the old view out of the layout. On the first call the
    // pointer is null and the delete does nothing.
    delete icon_.data();
    icon_ = new AppIcon(std::move(bundleIdentifier), 16, this);
    layout_->insertWidget(0, icon_);
    // When called from showEvent the label's children have already been shown, so the new one is
    // shown explicitly; its own show event starts the look-up. In a hidden label it appears
    // together with the label.
    if (isVisible()) icon_->show();
}

} // namespace vantle
