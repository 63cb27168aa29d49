// A HEIF/HEIC picture read with libheif, since Qt's image readers have none on Linux: its
// primary image with the file's own rotation and mirroring applied. Runs on any thread.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>

struct heif_context;
struct heif_image_handle;

namespace vantle {

class HeifPicture {
public:
    // Whether `bytes` start like a HEIF file that libheif reads.
    static bool recognises(const QByteArray& bytes);

    // Parses `bytes` (which must outlive this object); isValid() is false when they hold
    // no readable HEIF picture.
    explicit HeifPicture(const QByteArray& bytes);
    ~HeifPicture();

    bool isValid() const { return handle_ != nullptr; }
    // The displayed size, after rotation.
    QSize size() const;
    // The decoded picture (ARGB32 when it has alpha, else RGB32); null when decoding fails.
    QImage read() const;

private:
    heif_context* context_ = nullptr;
    heif_image_handle* handle_ = nullptr;
};

} // namespace vantle
