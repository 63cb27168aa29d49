// The root of a document window's content. Once the window state exists it hosts the
// installed document editor; without one it lists the cards' texts in script order and
// follows changes of the script, and takes the Edit menu's Cut, Copy and Paste for the
// card list: pasted cards, rich text, plain text and pictures become cards, with undo.
#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QListWidget;
class QMenu;

namespace vantle {

class Card;
class DocumentWindowState;
class Settings;
class TarquelleDoc;
class TarquelleDocHelper;
class UndoManager;

class DocViewWrapper : public QWidget {
    Q_OBJECT
public:
    struct File {
        std::shared_ptr<TarquelleDoc> document;
        std::optional<QUrl> fileURL;   // none while the document was never saved
    };

    DocViewWrapper(File file, TarquelleDocHelper* helper, Settings& settings, double fontScale,
                   UndoManager* undoManager, QWidget* parent = nullptr);

    const File& file() const { return file_; }
    void setFileURL(std::optional<QUrl> url) { file_.fileURL = std::move(url); }

    // The per-window editor state; none until the window hands it over.
    DocumentWindowState* documentWindowState() const { return documentWindowState_; }
    // Called once by the window with its state: the installed editor then takes the
    // place of the plain card list.
    void setDocumentWindowState(DocumentWindowState* state);

    // The editor of a document window, made by the composition root: it fills the window
    // and may give the window's Card menu its items (returning false while it has none,
    // as when no card has focus).
    struct Editor {
        QWidget* widget = nullptr;
        std::function<bool(QMenu& menu)> fillCardMenu;
    };
    using EditorMaker = std::function<Editor(DocViewWrapper& root, DocumentWindowState& state)>;
    // An empty maker takes the editor out again (windows opened later keep the plain list).
    static void installEditor(EditorMaker maker);
    // The hosted editor; nullptr while the plain list shows.
    QWidget* editor() const { return editor_.widget; }
    // Fills `menu` with the editor's Card menu items; returns false when it has none.
    bool fillCardMenu(QMenu& menu) const;

    QListWidget* cardList() const { return cardList_; }
    // The cards selected in the list, in list order.
    std::vector<std::shared_ptr<Card>> selectedCards() const;

public slots:
    // The selected cards go to the clipboard as card records and plain text; cut also
    // deletes them, in one undo step.
    void copy();
    void cut();
    // Reads the clipboard: card records go in front of the selected card (at the end
    // without one); else rich text, else plain text becomes cards, and a picture on it
    // becomes a slide picture. One undo step takes the whole paste back. Card records
    // that cannot be used are reported and change nothing.
    void paste();

private:
    void showCards(const std::vector<std::shared_ptr<Card>>& cards);
    void follow(const std::shared_ptr<Card>& card);

    File file_;
    TarquelleDocHelper* helper_;
    Settings& settings_;
    double fontScale_;
    DocumentWindowState* documentWindowState_ = nullptr;
    UndoManager* undoManager_;
    QListWidget* cardList_;
    Editor editor_;
    std::vector<std::weak_ptr<Card>> followed_;   // cards whose text changes are shown
};

} // namespace vantle
