/*
 * Routes a secret setting to the credential store and moves any clear copy out of the defaults.
 * Reading looks at the defaults first, so a clear copy wins over the stored secret until it is
 * removed.
 */
#include "app/shell/SecureAppStorage.h"

#include "app/shell/CredentialStore.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"

namespace vantle {

SecureAppStorage::SecureAppStorage(Defaults& store, CredentialStore& credentials, QString key)
    : store_(store), credentials_(credentials), key_(std::move(key)), receiver_(std::make_unique<QObject>())
{
}

SecureAppStorage::~SecureAppStorage() = default;

void SecureAppStorage::get(std::function<void(QString)> done)
{
    const auto clear = store_.value(key_);
    if (clear && clear->is_string()) {
        const QString value = QString::fromStdString(clear->get<std::string>());
        // Only once the credential store holds it may the clear copy go.
        keep(value, [this, value, done = std::move(done)](bool kept) {
            // When the store refuses, the clear copy stays and the next get() tries the move
            // again; the caller receives the value either way.
            if (kept) store_.remove(key_);
            if (done) done(value);
        });
        return;
    }
    credentials_.read(key_, receiver_.get(), [done = std::move(done)](std::optional<QString> secret) {
        if (done) done(secret.value_or(QString()));
    });
}

void SecureAppStorage::set(const QString& value, std::function<void(bool)> done)
{
    keep(value, std::move(done));
    // Left in place, an old clear copy would be returned by the next get() instead of the new
    // value.
    store_.remove(key_);
}

void SecureAppStorage::keep(const QString& value, std::function<void(bool)> done)
{
    if (value.isEmpty()) credentials_.remove(key_, receiver_.get(), std::move(done));
    else credentials_.write(key_, value, receiver_.get(), std::move(done));
}

} // namespace vantle
