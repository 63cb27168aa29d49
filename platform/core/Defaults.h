// The user-defaults store: typed values under free-form keys (they may hold '/', camera
// names or UUIDs), kept in one JSON file under $XDG_CONFIG_HOME/vantle-kestrune/ and
// rewritten atomically on each change. A key that is absent reads as its default;
// defaults are never written. Several processes share the file: each write takes a lock
// on a lock file beside it (flock), reads the file again and applies only the keys this
// process changed, so no process loses another's keys. Reading never writes.
//
// A change is written before setValue returns while the lock is free. The lock is never
// waited for on the caller's thread: while another process holds it, the changes are
// written by a thread of the store's own as soon as it is free, in the order they were
// made, and a store being destroyed (the program's own store: the program exiting)
// writes what still waits first, without the lock if it stays held too long. Where the
// file system takes no locks, the write merges without one. A file that exists but
// cannot be read (its mode, an I/O error, no descriptor left) is left as it is and the
// changes wait for a later write that can read it.
#pragma once

#include "platform/core/JsonFwd.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace vantle {

class Defaults : public QObject {
    Q_OBJECT
public:
    // The process-wide store. Its file is $XDG_CONFIG_HOME/vantle-kestrune/defaults.json,
    // or $VANTLE_DEFAULTS_FILE when set (tests use that).
    static Defaults& standard();

    // A store on its own file; a damaged file reads as empty, and is kept aside
    // (".corrupt") by the next write rather than being lost to it.
    explicit Defaults(QString filePath, QObject* parent = nullptr);
    // Writes the changes still waiting for the lock.
    ~Defaults() override;

    bool contains(const QString& key) const;
    std::optional<Json> value(const QString& key) const;
    void setValue(const QString& key, Json value);
    void remove(const QString& key);

    bool boolValue(const QString& key, bool fallback) const;
    qint64 intValue(const QString& key, qint64 fallback) const;
    double doubleValue(const QString& key, double fallback) const;
    QString stringValue(const QString& key, const QString& fallback = {}) const;
    std::optional<QByteArray> dataValue(const QString& key) const;   // stored as base64 text

    QString filePath() const { return path_; }
    // Re-reads the file (after another process or a test changed it); changes not yet
    // written stay on top of it.
    void reload();

signals:
    void valueChanged(const QString& key);

private:
    struct Changes;
    struct FileContents;
    class Writer;
    enum class Lock { Try, Skip };
    enum class Outcome { Written, Busy, Failed };
    void change(const QString& key, std::optional<Json> value);
    void save();
    // One attempt at merging the waiting changes into the file, never waiting for the lock.
    // Busy: another process holds it (Lock::Try). Runs on the store's thread or on the
    // writer's, never on both at once.
    // `keepStore`: the merged file becomes what this store reads.
    Outcome write(Lock lock, bool keepStore);
    void takeMerged(Json merged);
    FileContents readFile() const;
    // Ends the writer thread once what waits is written.
    void flush();
    friend class Writer;

    QString path_;
    std::unique_ptr<Json> store_;   // never null; behind a pointer so that this header names JSON only
    // Keys this process set or removed that the file does not hold yet (a write failed or
    // waits for the lock). Shared with the writer thread.
    std::unique_ptr<Changes> unsaved_;
    std::unique_ptr<Writer> writer_;
};

} // namespace vantle
