// Keeps the open document windows (one per document) and the list of recently opened
// documents. The application supplies how a document window is made and how a new
// untitled document is made.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace vantle {

class DocumentWindow;
class TarquelleDoc;

class DocumentController : public QObject {
    Q_OBJECT
public:
    static DocumentController& shared();

    using WindowFactory =
        std::function<DocumentWindow*(std::shared_ptr<TarquelleDoc> document, std::optional<QString> filePath)>;
    using NewDocumentFactory = std::function<std::shared_ptr<TarquelleDoc>()>;
    void setWindowFactory(WindowFactory factory) { windowFactory_ = std::move(factory); }
    void setNewDocumentFactory(NewDocumentFactory factory) { newDocumentFactory_ = std::move(factory); }

    // Opens a window on a new untitled document.
    DocumentWindow* newDocument();
    // Opens the document at `path` in a window, or brings forward the window that
    // already shows it. Returns nullptr and fills `error` when it cannot be read.
    DocumentWindow* openDocument(const QString& path, QString* error);

    QList<DocumentWindow*> documentWindows() const;
    DocumentWindow* windowFor(const QString& path) const;

    // Most recent first, at most `maximumRecentDocuments`; kept in the user-defaults store.
    QList<QUrl> recentDocumentURLs() const;
    void noteNewRecentDocumentURL(const QUrl& url);
    void clearRecentDocuments();
    static constexpr int maximumRecentDocuments = 10;
    static const QString recentDocumentsKey;   // "recent-document-urls"

signals:
    void documentWindowsChanged();

private:
    DocumentController() = default;
    DocumentWindow* show(DocumentWindow* window);

    WindowFactory windowFactory_;
    NewDocumentFactory newDocumentFactory_;
    QList<QPointer<DocumentWindow>> windows_;
};

} // namespace vantle
