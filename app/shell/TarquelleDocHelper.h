// Per-window companion of a document window's content: the document it shows and, once
// production software control watches the document's OBS scenes, that observation.
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

namespace vantle {

class TarquelleDoc;

class TarquelleDocHelper : public QObject {
    Q_OBJECT
public:
    explicit TarquelleDocHelper(std::shared_ptr<TarquelleDoc> doc, QObject* parent = nullptr)
        : QObject(parent), doc(std::move(doc))
    {
    }

    QPointer<QObject> obsObservation;   // none at creation
    std::shared_ptr<TarquelleDoc> doc;
};

} // namespace vantle
