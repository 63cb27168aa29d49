/*
 * Reads a picture from the document's container into a new label owned by the given parent, or
 * returns null before creating any label when there is no picture to show.
 */
#include "app/editor/cards/CardImagePreview.h"

#include "app/model/TarquelleDoc.h"
#include "app/shell/FileWrapperImage.h"

#include <QLabel>
#include <QPixmap>

namespace vantle {

namespace {

constexpr int maximumPreviewWidth = 600;

} // namespace

QLabel* CardImagePreview::make(const TarquelleDoc& doc, const QString& filename, QWidget* parent)
{
    if (filename.isEmpty()) return nullptr;
    const std::optional<QImage> image = FileWrapperImage::image(doc.container(), filename);
    if (!image || image->isNull()) return nullptr;
    auto* label = new QLabel(parent);
    label->setObjectName("preview");
    QImage shown = *image;
    // Only wider pictures are scaled, in proportion: 1200 by 800 becomes 600 by 400, while 500 by
    // 300 stays as it is.
    if (shown.width() > maximumPreviewWidth) shown = shown.scaledToWidth(maximumPreviewWidth, Qt::SmoothTransformation);
    label->setPixmap(QPixmap::fromImage(shown));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace vantle
