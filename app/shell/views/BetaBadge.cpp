#include "app/shell/views/BetaBadge.h"

#include "app/shell/Bundle.h"
#include "app/shell/Settings.h"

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
    return QStringLiteral("v%1 (%2)").arg(Bundle::shortVersionString(), Bundle::buildVersionString());
}

QBrush BetaBadge::shapeFill() const { return palette().brush(QPalette::WindowText); }

void BetaBadge::showDemoMode(bool demoMode)
{
    setText(demoMode ? QStringLiteral("DEMO") : versionText());
    updateGeometry();
}

} // namespace vantle
