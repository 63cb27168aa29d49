#include "app/shell/DialogFolder.h"

#include <QDir>
#include <QFileInfo>

namespace vantle {

QString DialogFolder::forDocument(const std::optional<QUrl>& documentURL)
{
    if (documentURL && documentURL->isLocalFile()) {
        // A package is a folder, and may be named with a slash at its end.
        const QFileInfo document(QDir::cleanPath(documentURL->toLocalFile()));
        if (document.isAbsolute() && document.dir().exists()) return document.absolutePath();
    }
    return QDir::homePath();
}

} // namespace vantle
