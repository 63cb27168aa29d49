// The document of the frontmost document window, through which menu commands reach
// "the document". Absent while no document window is active (the landing, program,
// debug or settings window is, or no window is).
#pragma once

#include <QObject>

#include <memory>

namespace vantle {

class TarquelleDoc;

class FocusedDocument : public QObject {
    Q_OBJECT
public:
    static FocusedDocument& shared();

    std::shared_ptr<TarquelleDoc> document() const;

signals:
    // The active window changed, so the focused document may have.
    void changed();

private:
    FocusedDocument();
};

} // namespace vantle
