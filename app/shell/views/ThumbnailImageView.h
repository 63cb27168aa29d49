// The thumbnail of a file, at a fixed size. A script document shows the picture the
// installed document thumbnailer draws of it (its first card); other files, and a
// document the thumbnailer cannot read, show the file's icon.
#pragma once

#include <QImage>
#include <QLabel>
#include <QSize>
#include <QUrl>

#include <functional>

namespace vantle {

class ThumbnailImageView : public QLabel {
    Q_OBJECT
public:
    // The picture of the document at `path` fitted into `size`; a null image when the
    // file is no document it can read.
    using DocumentThumbnailer = std::function<QImage(const QString& path, QSize size)>;
    static void setDocumentThumbnailer(DocumentThumbnailer thumbnailer);

    ThumbnailImageView(QUrl url, QSize size, bool iconMode, QWidget* parent = nullptr);

    const QUrl& url() const { return url_; }
    bool iconMode() const { return iconMode_; }
    // Whether the document's own picture shows rather than the file's icon.
    bool showsDocument() const { return showsDocument_; }

private:
    QUrl url_;
    bool iconMode_;
    bool showsDocument_ = false;
};

} // namespace vantle
