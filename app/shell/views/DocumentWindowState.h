// The editor state of one document window (inspector tab, selection, copy buffer, the
// text entry last edited) and the observer that turns a change of its script's current
// card into the card-change handling: the card-live routine, then the camera-view
// teleprompter, the slide and the running recording's card log. Every open document
// window has one for its whole life; navigation only sets the script's current card id.
// Main thread.
#pragma once

#include "app/shell/DeckCardListField.h"
#include "app/shell/InspectorTab.h"
#include "app/shell/TextEntry.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class Card;
class CardTextGeneration;
class TarquelleDoc;

class DocumentWindowState : public ObservableObject {
    Q_OBJECT
public:
    // `url` is where the document is saved, none while it never was. Runs the card-change
    // handling at once (in a later main-queue turn) when the script already has a
    // current card.
    DocumentWindowState(std::shared_ptr<TarquelleDoc> document, std::optional<QUrl> url, QObject* parent = nullptr);

    const std::shared_ptr<TarquelleDoc>& document() const { return document_; }

    Published<InspectorTab> inspectorTab{this, InspectorTab::card};
    Published<bool> showingInspector{this, false};
    Published<std::vector<std::shared_ptr<Card>>> selectedCards{this};   // no card twice
    // The view that takes keyboard focus on behalf of the window.
    Published<QPointer<QWidget>> firstResponderProxy{this};
    Published<std::optional<QByteArray>> copiedVideo{this};
    Published<std::optional<TextEntry>> textEntry{this};
    Published<std::shared_ptr<Card>> focusedCard{this};
    // The card generation under way (or failed) in this window; none when there is none.
    Published<std::shared_ptr<CardTextGeneration>> cardTextGeneration{this};
    // The card text editor that holds (or is to take) the window's keyboard focus. Every
    // writer sets focusChangeReason first; it is a plain field, read by the editor that
    // takes focus.
    Published<std::optional<DeckCardListField>> focus{this};
    DeckCardListField::Reason focusChangeReason = DeckCardListField::Reason::any;
    // Sets the reason, then the focus.
    void moveFocus(std::optional<DeckCardListField> field, DeckCardListField::Reason reason)
    {
        focusChangeReason = reason;
        focus = std::move(field);
    }

    // The document's location; the window updates it after a save under a new name.
    const std::optional<QUrl>& url() const { return url_; }
    void setURL(std::optional<QUrl> url) { url_ = std::move(url); }

    // Stores the request (again) and starts a new attempt at it; once its cards arrived
    // the window forgets it (a failed one stays, for "Try again").
    void startCardTextGeneration(std::shared_ptr<CardTextGeneration> request);

    // Gives the first-responder proxy the window's keyboard focus and returns whether it
    // took it; none without a proxy or when the proxy is in no window.
    std::optional<bool> focusFirstResponderProxy();

    // A readable file for the file of that name in the document's "Media" folder: the
    // saved package's own file, else a copy in the document's temporary folder (written
    // from the package in memory when needed). None for a name the package does not
    // hold or that is no plain file name.
    std::optional<QUrl> mediaURL(const QString& fileName) const;

    // One change of the current card id from `last` to `next`: logs it and, when `next`
    // names a card of the document, starts the card-change handling for that card.
    void handleCurrentCardIdChange(const std::optional<QUuid>& last, const std::optional<QUuid>& next,
                                   const std::shared_ptr<TarquelleDoc>& document);

    // The card-change handling: runs the card-live routine for `card` of `document`, then
    // points the teleprompter at the card and the next one, presents the card's slide
    // (giving the card an empty slide when it has none) and adds the card to the running
    // recording's card log. `done` runs at the end.
    static void handleCardChange(const std::shared_ptr<TarquelleDoc>& document, const std::shared_ptr<Card>& card,
                                 std::function<void()> done = {});

private:
    std::shared_ptr<TarquelleDoc> document_;
    std::optional<QUrl> url_;
    std::optional<QUuid> lastCardId_;   // the id before the newest one
};

} // namespace vantle
