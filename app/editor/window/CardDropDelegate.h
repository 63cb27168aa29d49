// The drop handler of the card list. The list and its rows put one on each of their drop
// targets: the add-card zone above a card (copied cards land before that card), the card
// row (files are imported into the card; text and pictures join it) and the drop area
// at the end of the list (cards are appended, one new card per dropped file). A drop of
// cards that come from the same script moves them; cards from another document are
// inserted as copies with their media. Every change goes through the undo manager.
// Data that cannot be used (an unreadable file, card records of a newer format) is
// reported to the user and changes nothing; a movie embedded as it was, since it could
// not be converted, is reported with the recovery text. Main thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QWidget;

namespace vantle {

class Card;
class DocumentWindowState;
class MediaIngestion;
class TarquelleDoc;
class UndoManager;

class CardDropDelegate : public QObject {
    Q_OBJECT
public:
    enum class Target { addCardZone, cardRow, endOfList };

    // What the host shares with the delegate; every member may be left empty.
    struct Hooks {
        // True while a drag with cards (or with files) is over the target; the host draws
        // its highlight from them.
        std::function<void(bool)> setTargetedForCardDrop;
        std::function<void(bool)> setTargetedForURLDrop;
        // The host's slot of the import a file drop started into `card` (the latest one;
        // at the end of the list, the new card that takes the file).
        std::function<void(const std::shared_ptr<Card>& card, const std::shared_ptr<MediaIngestion>&)> setIngestion;
        // End of the list: scrolls the list to the card with that id.
        std::function<void(const QUuid&)> scrollTo;
    };

    // `card` is the target card (none on the end area); `host` is the widget whose drag
    // events the delegate takes (see attach) and over which messages are shown.
    CardDropDelegate(Target target, std::shared_ptr<Card> card, std::shared_ptr<TarquelleDoc> document,
                     UndoManager* undoManager, Hooks hooks, QWidget* host);
    ~CardDropDelegate() override;

    Target target() const { return target_; }
    const std::shared_ptr<Card>& card() const { return card_; }
    void setCard(std::shared_ptr<Card> card) { card_ = std::move(card); }

    // The MIME types this target takes.
    static QStringList acceptedMimeTypes(Target target);
    bool accepts(const QMimeData* data) const;

    // Makes the host accept drops and routes its drag events here.
    void attach();

    // Drag tracking, for hosts that route their own events.
    void dragEnterEvent(QDragEnterEvent* event);
    void dragMoveEvent(QDragMoveEvent* event);
    void dragLeaveEvent(QDragLeaveEvent* event);
    void dropEvent(QDropEvent* event);

    // Performs a drop of `data` as dropEvent does. `altHeld` is whether Alt (the
    // platform's Option) was held: dropped movies then always ask before they are
    // embedded. Returns false when nothing could be used (the reason is reported).
    bool performDrop(const QMimeData* data, bool altHeld = false);

    // How failures reach the user: a message box over the host's window unless replaced
    // (nullptr brings it back). Process-wide.
    using ErrorPresenter = std::function<void(QWidget* host, const QString& message)>;
    static void setErrorPresenter(ErrorPresenter presenter);

signals:
    // Every failure reported to the user, with its message.
    void dropFailed(const QString& message);
    // An import this drop started; the delegate shows its embed question itself.
    void ingestionStarted(const std::shared_ptr<MediaIngestion>& ingestion);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool receiveCards(const QMimeData* data);
    void receiveFileURL(const QUrl& url, bool altHeld);
    bool receiveText(const QMimeData* data);
    void report(const QString& message);

    Target target_;
    std::shared_ptr<Card> card_;
    std::shared_ptr<TarquelleDoc> document_;
    QPointer<UndoManager> undoManager_;
    Hooks hooks_;
    QPointer<QWidget> host_;
};

} // namespace vantle
