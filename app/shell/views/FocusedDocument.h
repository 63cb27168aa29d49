// The document of the frontmost document window, through which menu commands reach
// "the document". A dialog, alert or tool window (the teleprompter) in front keeps the
// main window it belongs to, or else the last active one, in charge. Absent while
// another main window is active (the landing, program, debug or settings window) or no
// window of this program is.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace vantle {

class DocumentWindow;
class TarquelleDoc;

class FocusedDocument : public QObject {
    Q_OBJECT
public:
    static FocusedDocument& shared();

    std::shared_ptr<TarquelleDoc> document() const;
    // The window showing that document.
    DocumentWindow* window() const;

signals:
    // The active window changed, so the focused document may have.
    void changed();

private:
    FocusedDocument();

    // The main window most recently active, which a parentless alert or panel stands for.
    QPointer<QWidget> lastMain_;
};

} // namespace vantle
