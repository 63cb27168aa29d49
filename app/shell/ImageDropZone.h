// The drop zone for a card slide's image. Card editing makes one around a slide and
// hands it down to the views inside through the environment; those views report the
// images dropped on them to it.
#pragma once

#include <QObject>
#include <QString>

namespace vantle {

class ImageDropZone : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // An image file was dropped on a view inside the zone.
    void imageDropped(const QString& path);
};

} // namespace vantle
