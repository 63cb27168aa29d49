// The recording service's front door: hands every caller a recording session of its own
// (the counterpart of a connection per recording) and ends a caller's sessions when that
// caller leaves the bus. Owns the service's working folder, whose leftover movies it
// brings into the recordings folder when it starts.
#pragma once

#include "platform/media/MovieWriter.h"

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QDir>
#include <QFileInfoList>
#include <QObject>

#include <memory>
#include <unordered_set>

class QDBusServiceWatcher;

namespace vantle {

class Reelkeep;
class SerialQueue;

class ServiceDelegate : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "oskavel.Vantle.Reelkeep1")
public:
    explicit ServiceDelegate(MovieWriter::VideoCodec codec, QObject* parent = nullptr);
    ~ServiceDelegate() override;

    // A folder only this user can enter, "oskavel.Vantle.Reelkeep" in the user's state
    // folder ($XDG_STATE_HOME, else ~/.local/state); movies left there by an earlier run
    // are copied into the recordings folder (on a thread of their own, so this returns at
    // once), named as recovered, and removed once the copy is verified. False when the
    // folder cannot be made safely. A movie whose caller leaves the bus while it records
    // (the application crashed or quit) is recovered the same way as soon as it is
    // finished.
    bool prepareFolder(QString* error);
    const QDir& folder() const { return folder_; }

    // Exports this object and takes the service name; false when either fails.
    bool listen(QString* error);

    // How many threads recover movies now (tests).
    int recoveryThreads() const { return recoveries_ ? 1 : 0; }

    // No caller holds a session and no movie is being recovered: nothing would be lost if
    // the service ended now.
    bool isIdle() const { return sessions_.empty() && pendingRecoveries_ == 0; }
    // The bus went: every caller is gone with it, so each session ends as if its caller
    // had left (its movie finished and recovered).
    void endAllSessions();

signals:
    // The last session ended or the last recovery finished, and nothing else is left.
    void becameIdle();

public slots:
    Q_SCRIPTABLE QDBusObjectPath OpenSession();

private:
    void remove(Reelkeep* session, const QString& path);
    void callerGone(Reelkeep* session);
    // Recovers `leftovers` on the recovery queue: one thread, made for the first recovery
    // and joined when this ends, however many callers leave meanwhile.
    void recoverBeside(QFileInfoList leftovers, QFileInfoList discarded = {});
    // Runs on the recovery queue: touches only the files it is given and the recordings folder.
    void recoverMovies(const QFileInfoList& leftovers);
    void forgetDiscarded(const QFileInfoList& discarded);

    MovieWriter::VideoCodec codec_;
    QDir folder_;
    QDBusServiceWatcher* watcher_;
    quint64 nextSession_ = 1;
    int lock_ = -1;
    bool ownsMovies_ = false;   // the lock is held for the process's life: the folder's movies are ours to recover
    std::unique_ptr<SerialQueue> recoveries_;
    std::unordered_set<Reelkeep*> sessions_;   // open, not yet closed
    int pendingRecoveries_ = 0;                // queued and not finished; main thread only
};

} // namespace vantle
