/*
 * Builds a fixed-size label whose picture is chosen once, in the constructor: the installed
 * thumbnailer's image for a local file, otherwise the file's icon. The thumbnailer is shared by
 * all instances, so installing one changes only labels constructed afterwards.
 */
#include "app/shell/views/ThumbnailImageView.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QPixmap>

namespace vantle {

namespace {

ThumbnailImageView::DocumentThumbnailer& documentThumbnailer()
{
    static ThumbnailImageView::DocumentThumbnailer thumbnailer;
    return thumbnailer;
}

} // namespace

void ThumbnailImageView::setDocumentThumbnailer(DocumentThumbnailer thumbnailer)
{
    documentThumbnailer() = std::move(thumbnailer);
}

ThumbnailImageView::ThumbnailImageView(QUrl url, QSize size, bool iconMode, QWidget* parent)
    : QLabel(parent), url_(std::move(url)), iconMode_(iconMode)
{
    setFixedSize(size);
    setAlignment(Qt::AlignCenter);
    if (url_.isLocalFile() && documentThumbnailer()) {
        const QImage picture = documentThumbnailer()(url_.toLocalFile(), size);
        // A null image falls through to the icon below and leaves showsDocument_ false.
        if (!picture.isNull()) {
            setPixmap(QPixmap::fromImage(picture));
            showsDocument_ = true;
            return;
        }
    }
    const QIcon icon = QFileIconProvider().icon(QFileInfo(url_.toLocalFile()));
    if (!icon.isNull()) setPixmap(icon.pixmap(size));
}

} // namespace vantle
