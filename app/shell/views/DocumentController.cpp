/*
 * Opens documents in windows, reuses the window that already shows a path and maintains the recent
 * list. Creating and opening both end in show, which registers a window the first time and brings
 * it to the front every time. A registered window reports back through two signals: one removes it
 * from the list, the other notes the path it was saved to. The window factory has to be set before
 * either call can make a window, and newDocument needs the document factory too.
 */
#include "app/shell/views/DocumentController.h"

#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/DocumentWindow.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

#include <QFileInfo>

namespace vantle {

const QString DocumentController::recentDocumentsKey = QStringLiteral("recent-document-urls");

DocumentController& DocumentController::shared()
{
    // Allocated once and never deleted, so no destructor runs during static teardown at exit.
    static auto* instance = new DocumentController;
    return *instance;
}

DocumentWindow* DocumentController::newDocument()
{
    if (!windowFactory_ || !newDocumentFactory_) return nullptr;
    return show(windowFactory_(newDocumentFactory_(), std::nullopt));
}

DocumentWindow* DocumentController::openDocument(const QString& path, QString* error)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Checked before anything is read: a document that is already open keeps its unsaved edits and
    // is not loaded a second time.
    if (DocumentWindow* open = windowFor(absolute)) return show(open);
    if (!windowFactory_) {
        if (error) *error = QStringLiteral("No document windows in this process");
        return nullptr;
    }
    std::shared_ptr<TarquelleDoc> document;
    try {
        document = TarquelleDoc::read(absolute);
    } catch (const std::exception& e) {
        if (error) *error = QStringLiteral("Could not open ") + absolute + QStringLiteral(": ") + QString::fromUtf8(e.what());
        return nullptr;
    }
    // Opening a script the user chose makes its production software the default for
    // new scripts.
    document->script()->adoptProductionSoftwareAsDefault();
    // Comes after the read, so a file that fails to load does not enter the recent list.
    noteNewRecentDocumentURL(QUrl::fromLocalFile(absolute));
    DocumentWindow* window = show(windowFactory_(document, absolute));
    logLine(QStringLiteral("Opened document ") + absolute);
    return window;
}

DocumentWindow* DocumentController::show(DocumentWindow* window)
{
    if (!window) return nullptr;
    // Connections are made only on the first showing; otherwise each reopening would add another
    // set of handlers.
    if (!windows_.contains(window)) {
        windows_.append(window);
        // The signal comes from the window's destructor while the QPointers still hold its
        // address, so removeAll can find the entry. Once they were cleared, nothing would match.
        connect(window, &DocumentWindow::aboutToBeDestroyed, this, [this, window] {
            windows_.removeAll(window);
            emit documentWindowsChanged();
        });
        connect(window, &DocumentWindow::saved, this,
                [this](const QString& path) { noteNewRecentDocumentURL(QUrl::fromLocalFile(path)); });
        emit documentWindowsChanged();
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QList<DocumentWindow*> DocumentController::documentWindows() const
{
    QList<DocumentWindow*> out;
    for (const auto& w : windows_)
        if (w) out.append(w);
    return out;
}

DocumentWindow* DocumentController::windowFor(const QString& path) const
{
    const QString wanted = QFileInfo(path).absoluteFilePath();
    // A window without a file path never matches, so untitled documents are not reused.
    for (DocumentWindow* w : documentWindows())
        if (w->filePath() && QFileInfo(*w->filePath()).absoluteFilePath() == wanted) return w;
    return nullptr;
}

QList<QUrl> DocumentController::recentDocumentURLs() const
{
    QList<QUrl> urls;
    const auto stored = Defaults::standard().value(recentDocumentsKey);
    // A missing or malformed value reads as an empty list, and unusable entries inside an array
    // are skipped one by one.
    if (!stored || !stored->is_array()) return urls;
    for (const Json& item : *stored) {
        if (!item.is_string()) continue;
        const QUrl url(QString::fromStdString(item.get<std::string>()));
        if (url.isValid() && url.isLocalFile()) urls.append(url);
    }
    return urls;
}

void DocumentController::noteNewRecentDocumentURL(const QUrl& url)
{
    QList<QUrl> urls = recentDocumentURLs();
    // Removing first moves a known document to the front instead of listing it twice: noting B in
    // A, B, C gives B, A, C. An eleventh document pushes out the oldest.
    urls.removeAll(url);
    urls.prepend(url);
    while (urls.size() > maximumRecentDocuments) urls.removeLast();
    Json stored = Json::array();
    // Full encoding keeps characters such as '#' part of the path when the string is parsed again.
    for (const QUrl& u : urls) stored.push_back(u.toString(QUrl::FullyEncoded).toStdString());
    Defaults::standard().setValue(recentDocumentsKey, std::move(stored));
}

void DocumentController::clearRecentDocuments() { Defaults::standard().remove(recentDocumentsKey); }

} // namespace vantle
