// The user-defaults store: typed values under free-form keys (they may hold '/', camera
// names or UUIDs), kept in one JSON file under $XDG_CONFIG_HOME/vantle-kestrune/ and
// rewritten atomically on each change. A key that is absent reads as its default;
// defaults are never written.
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

    // A store on its own file; an unreadable file is kept aside (".corrupt") and the
    // store starts empty rather than losing the next write.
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
    // Re-reads the file (after another process or a test changed it).
    void reload();

signals:
    void valueChanged(const QString& key);

private:
    void save() const;

    QString path_;
    std::unique_ptr<Json> store_;   // never null; behind a pointer so that this header names JSON only
    mutable bool unsaved_ = false;   // the last write failed: the file lags behind the store
};

} // namespace vantle
