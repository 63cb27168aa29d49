/*
 * Turns the name of a capture source into a small icon widget. match() compares the name with the
 * names built for displays and windows and with plain application names, and iconView() makes the
 * widget for the result. The name builders define the format a source name must have, so changing
 * one changes which names are recognised.
 */
#include "app/shell/views/CaptureSourceIcon.h"

#include "app/shell/ScreenCaptureState.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/views/AppIcon.h"

#include <QLabel>
#include <QWidget>

namespace vantle {

QString CaptureSourceIcon::displayName(const QSize& size)
{
    return QString::number(size.width()) + QStringLiteral(" x ") + QString::number(size.height());
}

QString CaptureSourceIcon::windowName(const ShareableWindow& window)
{
    const QString application = window.owningApplication ? window.owningApplication->name : QString();
    // The separator stays even without an owner, so a window titled "Notes" is then named ":
    // Notes".
    return application + QStringLiteral(": ") + window.title;
}

// Comparisons are exact, including case and spaces: "1920 x 1080" finds a display of that size,
// "1920x1080" does not. Of two displays with equal sizes the first answers, with the same result.
CaptureSourceIcon::Match CaptureSourceIcon::match(const QString& sourceName, const std::vector<QSize>& displays,
                                                  const std::vector<ShareableWindow>& windows,
                                                  const std::vector<ShareableWindow::Application>& applications)
{
    for (const QSize& display : displays)
        if (displayName(display) == sourceName) return {Match::Kind::display, std::nullopt};
    // A window without an owner still counts as an application match, only without an identifier;
    // its icon view then shows the busy arc.
    for (const ShareableWindow& window : windows)
        if (windowName(window) == sourceName)
            return {Match::Kind::application,
                    window.owningApplication ? std::optional(window.owningApplication->bundleIdentifier) : std::nullopt};
    for (const auto& application : applications)
        if (application.name == sourceName) return {Match::Kind::application, application.bundleIdentifier};
    return {};
}

// The widget is made without a parent, so it leaks unless the caller adopts or deletes it.
QWidget* CaptureSourceIcon::iconView(const Match& match, int size)
{
    switch (match.kind) {
    case Match::Kind::display: {
        auto* label = new QLabel;
        label->setObjectName(QStringLiteral("display"));
        label->setFixedSize(size, size);
        label->setPixmap(SystemSymbol::icon(QStringLiteral("display")).pixmap(size, size));
        return label;
    }
    case Match::Kind::application: return new AppIcon(match.bundleIdentifier, size);
    case Match::Kind::none: break;
    }
    // A name that matches nothing gives a widget of no size rather than null, so callers can add
    // the result to a layout without a check.
    auto* empty = new QWidget;
    empty->setFixedSize(0, 0);
    return empty;
}

QWidget* CaptureSourceIcon::iconView(const ScreenCaptureState& state, const QString& sourceName, int size)
{
    // Lists not fetched yet count as empty.
    const std::vector<ShareableWindow> noWindows;
    const auto& windows = state.allWindows.get() ? *state.allWindows.get() : noWindows;
    // With no windows listed nothing matches and the zero-sized view comes back. It does not
    // follow later changes, so the caller has to ask again once the list has arrived.
    return iconView(match(sourceName, {}, windows, {}), size);
}

} // namespace vantle
