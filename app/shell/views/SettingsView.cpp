#include "app/shell/views/SettingsView.h"

#include <QVBoxLayout>

namespace vantle {

SettingsView::SettingsView(Settings& settings, QWidget* parent) : QWidget(parent), settings_(settings)
{
    setObjectName(QStringLiteral("SettingsView"));
    new QVBoxLayout(this);
}

} // namespace vantle
