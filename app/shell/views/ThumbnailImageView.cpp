#include "app/shell/views/ThumbnailImageView.h"

#include <QFileIconProvider>
#include <QFileInfo>

namespace vantle {

ThumbnailImageView::ThumbnailImageView(QUrl url, QSize size, bool iconMode, QWidget* parent)
    : QLabel(parent), url_(std::move(url)), iconMode_(iconMode)
{
    setFixedSize(size);
    setAlignment(Qt::AlignCenter);
    const QIcon icon = QFileIconProvider().icon(QFileInfo(url_.toLocalFile()));
    if (!icon.isNull()) setPixmap(icon.pixmap(size));
}

} // namespace vantle
