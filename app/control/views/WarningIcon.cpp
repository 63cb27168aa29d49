#include "app/control/views/WarningIcon.h"

#include <QApplication>
#include <QStyle>

namespace vantle {

QIcon warningIcon()
{
    const QIcon themed = QIcon::fromTheme(QStringLiteral("dialog-warning"));
    if (!themed.isNull()) return themed;
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
}

} // namespace vantle
