// A secret setting: kept in the credential store under the setting's key, never in the
// user-defaults store. A value left in the clear under the key by an older version is
// still read once, then moved into the credential store and removed from the defaults.
#pragma once

#include "app/shell/Binding.h"

#include <QString>

namespace vantle {

class CredentialStore;
class Defaults;

class SecureAppStorage {
public:
    SecureAppStorage(Defaults& store, CredentialStore& credentials, QString key);
    SecureAppStorage(const SecureAppStorage&) = delete;
    SecureAppStorage& operator=(const SecureAppStorage&) = delete;

    const QString& key() const { return key_; }

    // The empty text while nothing is stored.
    QString get() const;
    // The empty text removes the secret.
    void set(const QString& value);

    Binding<QString> binding();

private:
    bool keep(const QString& value) const;

    Defaults& store_;
    CredentialStore& credentials_;
    QString key_;
};

} // namespace vantle
