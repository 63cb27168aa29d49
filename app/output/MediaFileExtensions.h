// The file-name extensions the program takes as pictures and as movies, lower case and
// without the dot. Header only, so views of any folder can test a name without linking
// the output library.
#pragma once

#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace vantle {

inline const QStringList& imageFileExtensions()
{
    static const QStringList extensions{"png", "jpg", "jpeg", "tiff", "webp", "heic"};
    return extensions;
}

inline const QStringList& movieFileExtensions()
{
    static const QStringList extensions{"mov", "mp4", "m4v", "webm"};
    return extensions;
}

// Whether the name's extension, lower-cased, is a picture's ("Photo.JPG" is).
inline bool hasImageFileExtension(const QString& fileName)
{
    return imageFileExtensions().contains(QFileInfo(fileName).suffix().toLower());
}

} // namespace vantle
