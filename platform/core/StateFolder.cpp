#include "platform/core/StateFolder.h"

#include <QDir>

namespace vantle {

QString StateFolder::path()
{
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    return QDir::isAbsolutePath(state) ? state : QDir::home().filePath(QStringLiteral(".local/state"));
}

} // namespace vantle
