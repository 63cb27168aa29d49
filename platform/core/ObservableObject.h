// Base of every observable state object: `willChange()` fires before any published
// member takes a new value, `changed()` after it was stored (views refresh on that).
#pragma once

#include <QObject>

namespace vantle {

class ObservableObject : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void willChange();
    void changed();
};

} // namespace vantle
