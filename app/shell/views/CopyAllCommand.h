// "Copy All": puts the focused document's whole script on the clipboard as plain text,
// replacing whatever the clipboard held. Disabled while no document window is active.
#pragma once

#include <QAction>
#include <QString>

namespace vantle {

class FocusedDocument;
class TarquelleDoc;

class CopyAllCommand : public QAction {
    Q_OBJECT
public:
    explicit CopyAllCommand(FocusedDocument& document, QObject* parent = nullptr);

    // The script's full text, or the empty text without a document.
    static QString text(const TarquelleDoc* document);
    // Replaces every format on the clipboard with that text.
    static void copy(const TarquelleDoc* document);

private:
    void refresh();

    FocusedDocument& document_;
};

} // namespace vantle
