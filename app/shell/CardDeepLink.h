// Card deep links: a card id (from a "vantle://" URL or a desktop search result) opens
// the document the card was last indexed in, scrolls its window to the card and makes it
// current. Opening a document's window and showing an error to the user belong to the
// windows, which install how they do it; until they do, a document is not opened and an
// error is only posted and logged. Main thread.
#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace vantle {

class TarquelleDoc;

class CardDeepLink {
public:
    static const QString errorTitle;   // "Deep link error"

    using OpenedDocument = std::function<void(const std::shared_ptr<TarquelleDoc>& document)>;
    // Opens the document the card was last indexed in (the card id in either letter
    // case), tells its window to scroll to the card ("scrollToCard") and hands the
    // document, or nullptr when it could not be opened, to `completion`. A card never
    // indexed, or a document that cannot be opened, is reported by reportError().
    static void open(const QString& cardID, OpenedDocument completion = {});
    // Makes the card current in the registered document for `document`; when that fails
    // (not registered yet), tries once more half a second later.
    static void selectCard(const std::shared_ptr<TarquelleDoc>& document, const QString& cardID);
    // Posts "deepLinkingError" with the message, logs it and has the windows show it.
    static void reportError(const QString& message);

    // Opens the document at a local path in a window of its own (or brings its open window
    // forward) and gives its document, or nullptr with `error` set.
    using DocumentOpener = std::function<std::shared_ptr<TarquelleDoc>(const QString& path, QString* error)>;
    static void setDocumentOpener(DocumentOpener opener);
    // Shows an error to the user without blocking: deep links arrive from remote controls
    // in the middle of a show.
    using ErrorPresenter = std::function<void(const QString& message)>;
    static void setErrorPresenter(ErrorPresenter presenter);

    // How the card selection waits before its second attempt (tests run it at once); an
    // empty one restores the main queue's timer.
    using Deferral = std::function<void(int milliseconds, std::function<void()> work)>;
    static void setDeferral(Deferral deferral);
};

} // namespace vantle
