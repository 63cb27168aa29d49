// The picture a lozenge's popover shows: the "Media" folder's file scaled to fit within
// 600 points, or nothing when the folder lacks the file or it is no readable picture.
#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace vantle {

class TarquelleDoc;

class CardImagePreview {
public:
    static QLabel* make(const TarquelleDoc& doc, const QString& filename, QWidget* parent);
};

} // namespace vantle
