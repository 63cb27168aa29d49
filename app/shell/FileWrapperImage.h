// An image from a document's media folder by its exact file name: the branding image,
// slide and inline card images, media thumbnails. Every miss is an empty answer: no
// such file, a folder of that name, a file too large to be a picture (a movie named
// where a picture is asked for is not read into memory), bytes that are no image.
#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace vantle {

class FileWrapper;

class FileWrapperImage {
public:

    // `folder` is the document's media folder (TarquelleDoc::container()); names are
    // compared case-sensitively.
    static std::optional<QImage> image(const std::shared_ptr<FileWrapper>& folder, const QString& named);
};

} // namespace vantle
