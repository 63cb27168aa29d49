/*
 * Turns a plain folder name into an installed folder's path or its contents, reporting a failed
 * lookup as NotFound.
 */
#include "app/editor/inspector/BundleDirectory.h"

#include "app/shell/Bundle.h"
#include "platform/core/FileWrapper.h"

namespace vantle {

std::optional<QString> BundleDirectory::path(const QString& name)
{
    // The name must be a single path component: a/b or .. yields no path, which fileWrapper turns
    // into NotFound.
    if (name.isEmpty() || name.contains(u'/') || name == u"." || name == u"..") return std::nullopt;
    return Bundle::dataPath(name, Bundle::Entry::folder);
}

std::shared_ptr<FileWrapper> BundleDirectory::fileWrapper(const QString& name)
{
    const auto folder = path(name);
    if (!folder) throw NotFound();
    auto wrapper = FileWrapper::read(*folder);
    if (!wrapper->isDirectory()) throw NotFound();
    return wrapper;
}

} // namespace vantle
