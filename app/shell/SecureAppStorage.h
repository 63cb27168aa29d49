// A secret setting: kept in the credential store under the setting's key, never in the
// user-defaults store. A value left in the clear under the key by an older version is
// still read once, then moved into the credential store and removed from the defaults.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace vantle {

class CredentialStore;
class Defaults;

class SecureAppStorage {
public:
    SecureAppStorage(Defaults& store, CredentialStore& credentials, QString key);
    ~SecureAppStorage();   // reports still pending are dropped
    SecureAppStorage(const SecureAppStorage&) = delete;
    SecureAppStorage& operator=(const SecureAppStorage&) = delete;

    const QString& key() const { return key_; }

    // The secret reaches `done` on the main thread, after get() has returned (the keyring
    // answers when it can); the empty text while nothing is stored.
    void get(std::function<void(QString)> done);
    // The empty text removes the secret. `done` learns whether it was kept (or removed).
    void set(const QString& value, std::function<void(bool)> done = {});

private:
    void keep(const QString& value, std::function<void(bool)> done);

    Defaults& store_;
    CredentialStore& credentials_;
    QString key_;
    std::unique_ptr<QObject> receiver_;
};

} // namespace vantle
