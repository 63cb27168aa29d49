/*
 * Looks a name up among a folder's direct children and decodes the bytes found there as an image.
 */
#include "app/shell/FileWrapperImage.h"

#include "platform/core/FileWrapper.h"

namespace vantle {

std::optional<QImage> FileWrapperImage::image(const std::shared_ptr<FileWrapper>& folder, const QString& named)
{
    if (!folder || !folder->isDirectory()) return std::nullopt;
    const auto found = folder->children().find(named);
    if (found == folder->children().end() || !found->second || !found->second->isRegularFile()) return std::nullopt;
    QImage image;
    // Qt detects the format from the data, so a wrong file extension does no harm.
    if (!image.loadFromData(found->second->pictureContents())) return std::nullopt;
    return image;
}

} // namespace vantle
