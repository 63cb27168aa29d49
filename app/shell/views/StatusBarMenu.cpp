#include "app/shell/views/StatusBarMenu.h"

#include "app/shell/AppState.h"
#include "app/shell/DashboardStyle.h"
#include "app/shell/Presentation.h"
#include "app/shell/views/EnvironmentValues.h"
#include "app/shell/views/RecordingControlsMaker.h"
#include "app/shell/views/ScriptNavigationBar.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vantle {

namespace {
constexpr int columnWidth = 200;

StatusBarMenu::DashboardMaker& dashboardMaker()
{
    static StatusBarMenu::DashboardMaker maker;
    return maker;
}
} // namespace

void StatusBarMenu::setDashboardMaker(DashboardMaker maker) { dashboardMaker() = std::move(maker); }

StatusBarMenu::StatusBarMenu(AppState& appState, Presentation& presentation, QWidget* parent)
    : QWidget(parent), appState_(appState), presentation_(presentation)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Handed the new value before it is stored.
    appState_.popoverVisible.sink(this, [this](const bool& visible) { rebuild(visible); });
    // Only a change of the document matters; the bar follows its script itself.
    connect(&presentation_, &ObservableObject::changed, this, [this] {
        if (content_ && document() != shownDocument_.lock()) rebuild(true);
    });
    rebuild(appState_.popoverVisible.get());
}

std::shared_ptr<TarquelleDoc> StatusBarMenu::document() const
{
    if (auto live = presentation_.latestDoc.get()) return live;
    return presentation_.latestRegisteredDoc;
}

void StatusBarMenu::rebuild(bool visible)
{
    if (content_) {
        // The presentation may be announcing from a control inside the old content.
        content_->hide();
        content_->deleteLater();
        content_ = nullptr;
    }
    if (!visible) return;

    content_ = new QScrollArea(this);
    content_->setFrameShape(QFrame::NoFrame);
    content_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_->setWidgetResizable(true);
    auto* stack = new QWidget;
    // The dashboard's pads draw their compact faces here, and only here; the row above
    // keeps the regular style.
    EnvironmentValues::setDashboardStyle(stack, DashboardStyle::compact);
    auto* column = new QVBoxLayout(stack);
    column->setAlignment(Qt::AlignHCenter);
    auto* rowWidget = new QWidget(stack);
    EnvironmentValues::setDashboardStyle(rowWidget, DashboardStyle::regular);
    auto* row = new QHBoxLayout(rowWidget);
    row->setAlignment(Qt::AlignHCenter);

    const auto document = this->document();
    shownDocument_ = document;
    navigationBar_ = document ? new ScriptNavigationBar(document, true, presentation_, nullptr, rowWidget) : nullptr;
    if (navigationBar_) row->addWidget(navigationBar_);
    // Icons only, and without a start-presenting document: the popover belongs to no window.
    recordingControls_ = RecordingControlsMaker::make(RecordingControlsMaker::LabelStyle::iconOnly, rowWidget);
    if (recordingControls_) row->addWidget(recordingControls_);

    rowWidget->setFixedWidth(columnWidth);
    column->addWidget(rowWidget);
    dashboard_ = dashboardMaker() ? dashboardMaker()(stack) : nullptr;
    if (dashboard_) {
        dashboard_->setFixedWidth(columnWidth);
        column->addWidget(dashboard_);
    }
    content_->setWidget(stack);
    layout()->addWidget(content_);
}

} // namespace vantle
