#include "app/shell/CardDeepLink.h"

#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/NotificationCenter.h"
#include "app/shell/Presentation.h"
#include "app/shell/SpotlightIndex.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"

#include <QUrl>
#include <QUuid>

#include <optional>

namespace vantle {

const QString CardDeepLink::errorTitle = QStringLiteral("Deep link error");

namespace {

void deferOnMainQueue(int milliseconds, std::function<void()> work) { MainQueue::asyncAfter(milliseconds, std::move(work)); }

CardDeepLink::Deferral& deferral()
{
    static CardDeepLink::Deferral current = deferOnMainQueue;
    return current;
}

CardDeepLink::DocumentOpener& documentOpener()
{
    static CardDeepLink::DocumentOpener opener;
    return opener;
}

CardDeepLink::ErrorPresenter& errorPresenter()
{
    static CardDeepLink::ErrorPresenter presenter;
    return presenter;
}

} // namespace

void CardDeepLink::open(const QString& cardID, OpenedDocument completion)
{
    MainQueue::precondition("CardDeepLink");
    // Cards are indexed under their upper-case id; a link written in lower case finds
    // the same card.
    const QString identifier = SpotlightIndex::normalizedCardIdentifier(cardID);
    std::optional<QUrl> documentURL;
    if (const auto stored = Defaults::standard().value(SpotlightIndex::cardURLKey(identifier))) {
        try {
            documentURL = json::toUrl(*stored);
        } catch (const std::exception&) {
        }
    }
    if (!documentURL) {
        reportError(QStringLiteral("Could not deep link to this card. Have you saved the document?"));
        return;
    }

    QString error;
    std::shared_ptr<TarquelleDoc> document;
    if (documentURL->isLocalFile() && documentOpener()) document = documentOpener()(documentURL->toLocalFile(), &error);
    NotificationCenter::defaultCenter().post(QStringLiteral("scrollToCard"), identifier);
    if (completion) completion(document);
    if (!document) {
        if (!error.isEmpty()) logLine(error);
        reportError(QStringLiteral("Could not open the document at ") + documentURL->toString(QUrl::FullyEncoded) +
                    QStringLiteral(" - did you move the file?"));
    }
}

void CardDeepLink::selectCard(const std::shared_ptr<TarquelleDoc>& document, const QString& cardID)
{
    // Without an opened document there is nothing to select in: the document of an
    // unsaved window must not take the card id of another one.
    if (!document) return;
    const std::weak_ptr<TarquelleDoc> opened = document;
    const auto attempt = [opened, cardID] {
        const auto document = opened.lock();
        const QUuid id = QUuid::fromString(cardID);
        if (!document || id.isNull()) return false;
        const auto registered = Presentation::shared().registeredDocument(document->lastKnownURL);
        if (!registered || !registered->script()) return false;
        registered->script()->selectCard(id);
        return true;
    };
    // A window that just opened may register its document on a later turn.
    if (!attempt()) deferral()(500, [attempt] { attempt(); });
}

void CardDeepLink::reportError(const QString& message)
{
    MainQueue::precondition("CardDeepLink");
    NotificationCenter::defaultCenter().post(QStringLiteral("deepLinkingError"), message);
    logLine(errorTitle + QStringLiteral(": ") + message);
    if (errorPresenter()) errorPresenter()(message);
}

void CardDeepLink::setDocumentOpener(DocumentOpener opener) { documentOpener() = std::move(opener); }

void CardDeepLink::setErrorPresenter(ErrorPresenter presenter) { errorPresenter() = std::move(presenter); }

void CardDeepLink::setDeferral(Deferral newDeferral)
{
    deferral() = newDeferral ? std::move(newDeferral) : Deferral(deferOnMainQueue);
}

} // namespace vantle
