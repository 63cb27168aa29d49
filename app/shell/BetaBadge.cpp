#include "app/shell/BetaBadge.h"

#include "app/shell/Settings.h"

#ifndef VANTLE_VERSION_STRING
#define VANTLE_VERSION_STRING "0.1.0"
#endif
#ifndef VANTLE_BUILD_NUMBER
#define VANTLE_BUILD_NUMBER "1"
#endif

namespace vantle {

BetaBadge::BetaBadge(QWidget* parent) : BetaBadge(Settings::shared(), parent) {}

BetaBadge::BetaBadge(Settings& settings, QWidget* parent) : Badge(QString(), QBrush(), parent)
{
    // Text in the window colour on a shape in the text colour: light on dark in a light
    // theme, the reverse in a dark one.
    setForegroundRole(QPalette::Window);
    // The sink hands over the new value before demoMode holds it.
    settings.demoMode.sink(this, [this](bool demoMode) { showDemoMode(demoMode); });
    showDemoMode(settings.demoMode.get());
}

QString BetaBadge::versionText()
{
    return QStringLiteral("v%1 (%2)").arg(QStringLiteral(VANTLE_VERSION_STRING), QStringLiteral(VANTLE_BUILD_NUMBER));
}

QBrush BetaBadge::shapeFill() const { return palette().brush(QPalette::WindowText); }

void BetaBadge::showDemoMode(bool demoMode)
{
    setText(demoMode ? QStringLiteral("DEMO") : versionText());
    updateGeometry();
}

} // namespace vantle
