// The thumbnail of a file, at a fixed size. Until media thumbnails are rendered it shows
// the file's icon, which is also what icon mode asks for.
#pragma once

#include <QLabel>
#include <QSize>
#include <QUrl>

namespace vantle {

class ThumbnailImageView : public QLabel {
    Q_OBJECT
public:
    ThumbnailImageView(QUrl url, QSize size, bool iconMode, QWidget* parent = nullptr);

    const QUrl& url() const { return url_; }
    bool iconMode() const { return iconMode_; }

private:
    QUrl url_;
    bool iconMode_;
};

} // namespace vantle
