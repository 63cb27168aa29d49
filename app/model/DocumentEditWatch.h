// Tells when a document has come to differ from its stored form: its script and
// configuration as a save encodes them, against the form they had when the watch began or
// was last reset (after a save). Every editor's change counts, whether or not it registered
// an undo step, so a change that no undo step records is not lost without a question.
//
// It listens to the change announcements of the configuration and its slide design, of
// the script, and of every card with its slide, media item, music cue, generated content
// and triggers. Each announcement compares the encoded forms, except one of a member that
// is never stored (the current card, a media item's preview picture); storing an equal
// value is no change. The first difference announces `edited`, after which it stops
// listening until reset(): by then the document is modified whatever else happens.
#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

namespace vantle {

class ObservableObject;
class TarquelleDoc;

class DocumentEditWatch : public QObject {
    Q_OBJECT
public:
    // Holds the document weakly: its owner decides how long it lives.
    explicit DocumentEditWatch(const std::shared_ptr<TarquelleDoc>& document, QObject* parent = nullptr);
    ~DocumentEditWatch() override;

    // The document as it is now becomes the unchanged form, and listening starts again.
    void reset();
    // Whether it differed at some announcement since the start or the last reset.
    bool isEdited() const { return edited_; }

signals:
    void edited();

private:
    void listen();
    void stopListening();
    void observe(ObservableObject* object);
    // A sink after which the next change of `object` does not count: the member it
    // watches is never stored.
    std::function<void()> unstored(const ObservableObject* object);
    template <typename Member>
    void ignore(const ObservableObject* object, Member& member);
    void changed(const ObservableObject* object);

    std::weak_ptr<TarquelleDoc> document_;
    QByteArray script_;
    QByteArray configuration_;
    bool edited_ = false;
    std::vector<QMetaObject::Connection> connections_;
    // The context of this round's sinks; replaced with every round, so the sinks of an
    // earlier one do nothing.
    QPointer<QObject> sinkContext_;
    QSet<const ObservableObject*> unstoredChange_;
};

} // namespace vantle
