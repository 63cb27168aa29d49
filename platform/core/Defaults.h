// The user-defaults store: typed values under free-form keys (they may hold '/', camera
// names or UUIDs), kept in one JSON file under $XDG_CONFIG_HOME/vantle-kestrune/ and
// rewritten atomically on each change. A key that is absent reads as its default;
// defaults are never written. Several processes share the file: each write takes a lock
// on a lock file beside it (flock), reads the file again and applies only the keys this
// process changed, so no process loses another's keys. Reading never writes.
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

    // A store on its own file; an unreadable file reads as empty, and is kept aside
    // (".corrupt") by the next write rather than being lost to it.
    explicit Defaults(QString filePath, QObject* parent = nullptr);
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
    void change(const QString& key, std::optional<Json> value);
    void save();
    // The file's object, or none when it is absent or unreadable (`unreadable` tells which).
    std::optional<Json> readFile(bool& unreadable) const;

    QString path_;
    std::unique_ptr<Json> store_;   // never null; behind a pointer so that this header names JSON only
    // Keys this process set or removed that the file does not hold yet (the last write failed).
    std::unique_ptr<Changes> unsaved_;
};

} // namespace vantle
