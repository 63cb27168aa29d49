/*
 * Makes one button per tab and turns a press into a change of two values: the tab in the window
 * state and the shown flag in the binding. The highlight is never stored as a state of its own.
 * refresh() derives it from those two values, after a press and after every change of the window
 * state.
 */
#include "app/editor/inspector/panel/InspectorToolbar.h"

#include "app/editor/window/ToolbarButton.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/views/DocumentWindowState.h"

#include <QHBoxLayout>

namespace vantle {

namespace {

struct TabButton {
    InspectorTab tab;
    const char* title;
    const char* symbol;
};

// Must list the tabs in the same order as buttonTabs(): button() and refresh() use a position in
// that list as an index into buttons_, which is filled from this table.
constexpr TabButton tabButtons[] = {
    {InspectorTab::dashboard, "Dashboard", "list.bullet"},
    {InspectorTab::card, "Card", "list.bullet.rectangle.fill"},
    {InspectorTab::doc, "Doc", "doc.fill"},
};

} // namespace

const std::vector<InspectorTab>& InspectorToolbar::buttonTabs()
{
    static const std::vector<InspectorTab> tabs{InspectorTab::dashboard, InspectorTab::card, InspectorTab::doc};
    return tabs;
}

InspectorToolbar::InspectorToolbar(Binding<bool> isPresented, DocumentWindowState& windowState, QWidget* parent)
    : QWidget(parent), isPresented_(std::move(isPresented)), windowState_(windowState)
{
    setObjectName(QStringLiteral("inspectorToolbar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 6, 0);
    layout->setSpacing(2);
    for (const TabButton& entry : tabButtons) {
        const InspectorTab tab = entry.tab;
        auto* button = new ToolbarButton(QString::fromUtf8(entry.title), SystemSymbol::icon(QString::fromUtf8(entry.symbol)),
                                         false, 16, [this, tab] { press(tab); }, this);
        // Gives names such as "inspectorTabDashboard" and "inspectorTabDoc".
        button->setObjectName(QStringLiteral("inspectorTab") + QString::fromUtf8(entry.title));
        buttons_.push_back(button);
        layout->addWidget(button);
    }
    // Both values live in the window state; either changing redraws the highlight.
    connect(&windowState_, &ObservableObject::changed, this, &InspectorToolbar::refresh);
    refresh();
}

ToolbarButton* InspectorToolbar::button(InspectorTab tab) const
{
    const auto& tabs = buttonTabs();
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i] == tab) return buttons_[i];
    // Reached for a tab without a button, such as search.
    return nullptr;
}

// With the card tab shown, pressing Card hides the inspector and pressing Doc only switches the
// tab. While it is hidden, the tab is set before the flag, so the inspector appears on the
// requested tab and not on the previous one.
void InspectorToolbar::press(InspectorTab tab)
{
    if (!isPresented_.get()) {
        windowState_.inspectorTab = tab;
        isPresented_.set(true);
    } else if (windowState_.inspectorTab.get() != tab) {
        windowState_.inspectorTab = tab;
    } else {
        isPresented_.set(false);
    }
    refresh();
}

// Highlights one button at most, and none while the inspector is hidden or on the search tab.
void InspectorToolbar::refresh()
{
    const bool shown = isPresented_.get();
    const InspectorTab current = windowState_.inspectorTab.get();
    const auto& tabs = buttonTabs();
    for (size_t i = 0; i < tabs.size(); ++i) buttons_[i]->setHighlighted(shown && tabs[i] == current);
}

} // namespace vantle
