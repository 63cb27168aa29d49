// The badge that marks demo mode ("DEMO") or shows the application's version and build,
// in the reverse of the window's colours.
#pragma once

#include "app/shell/views/Badge.h"

namespace vantle {

class Settings;

class BetaBadge : public Badge {
    Q_OBJECT
public:
    // Follows demo mode of the shared settings.
    explicit BetaBadge(QWidget* parent = nullptr);
    BetaBadge(Settings& settings, QWidget* parent);

    // "v" version " (" build ")".
    static QString versionText();

protected:
    QBrush shapeFill() const override;

private:
    void showDemoMode(bool demoMode);
};

} // namespace vantle
