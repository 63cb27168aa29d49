/*
 * Registers the object's take slot by name as the desktop handler of each scheme until
 * destruction; take stores a URL before passing it to the callback.
 */
#include "tests/support/OpenedURLs.h"

#include <QDesktopServices>

namespace vantle::test {

OpenedURLs::OpenedURLs(QStringList schemes, std::function<void(const QUrl&)> opened)
    : schemes_(std::move(schemes)), opened_(std::move(opened))
{
    for (const QString& scheme : schemes_) QDesktopServices::setUrlHandler(scheme, this, "take");
}

OpenedURLs::~OpenedURLs()
{
    for (const QString& scheme : schemes_) QDesktopServices::unsetUrlHandler(scheme);
}

void OpenedURLs::take(const QUrl& url)
{
    urls.append(url);
    if (opened_) opened_(url);
}

} // namespace vantle::test
