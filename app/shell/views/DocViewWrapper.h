// The root of a document window's content. The document editor fills it in; until then
// it lists the cards' texts in script order and follows changes of the script, and takes
// the Edit menu's Cut, Copy and Paste for the card list: pasted cards, rich text, plain text and
// pictures become cards, with undo.
#pragma once

#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QListWidget;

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

    // The per-window presentation state; empty until presentation control fills it.
    DocumentWindowState* documentWindowState() const { return documentWindowState_; }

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
    std::vector<std::weak_ptr<Card>> followed_;   // cards whose text changes are shown
};

} // namespace vantle
