#include "app/dashboard/DocumentThumbnail.h"

#include "app/editor/window/SidebarCardPreview.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/ThumbnailImageView.h"

#include <QPainter>

#include <exception>

namespace vantle {

QImage DocumentThumbnail::image(const QString& path, QSize size)
{
    if (size.isEmpty()) return {};
    std::shared_ptr<TarquelleDoc> doc;
    try {
        // Showing a recent script changes nothing: not the settings new scripts start from.
        // Of the media only the first card's are opened.
        doc = TarquelleDoc::readOnly(path, scriptLimit, [](const Script& script) {
            return script.cards().empty() ? QStringList() : script.cards().front()->mediaFilenames();
        });
    } catch (const std::exception&) {
        return {};   // not a document, or a broken one: the caller shows the file's icon
    }
    if (!doc || doc->script()->cards().empty()) return {};
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    SidebarCardPreview::paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), *doc, *doc->script()->cards().front());
    painter.end();
    return picture;
}

void DocumentThumbnail::install() { ThumbnailImageView::setDocumentThumbnailer(&DocumentThumbnail::image); }

} // namespace vantle
