// Sizes that views measured, filed by name, shared by the views that lay themselves out
// after them. `sizes` is a plain field: writers announce the change (willChange) before
// they write, so that the views reading the map refresh. Main thread.
#pragma once

#include "platform/core/ObservableObject.h"

#include <QHash>
#include <QSizeF>
#include <QString>

namespace vantle {

class SizeMap : public ObservableObject {
    Q_OBJECT
public:
    explicit SizeMap(QObject* parent = nullptr) : ObservableObject(parent) {}

    QHash<QString, QSizeF> sizes;

    // Announces the change, then files `size` under `id`, replacing what was there.
    void store(const QString& id, const QSizeF& size)
    {
        emit willChange();
        sizes.insert(id, size);
        emit changed();
    }
};

} // namespace vantle
