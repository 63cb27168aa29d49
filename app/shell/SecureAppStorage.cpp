#include "app/shell/SecureAppStorage.h"

#include "app/shell/CredentialStore.h"
#include "platform/core/Defaults.h"

namespace vantle {

SecureAppStorage::SecureAppStorage(Defaults& store, CredentialStore& credentials, QString key)
    : store_(store), credentials_(credentials), key_(std::move(key))
{
}

QString SecureAppStorage::get() const
{
    const auto clear = store_.value(key_);
    if (clear && clear->is_string()) {
        const QString value = QString::fromStdString(clear->get<std::string>());
        // Only once the credential store holds it may the clear copy go.
        if (keep(value)) store_.remove(key_);
        return value;
    }
    return credentials_.read(key_).value_or(QString());
}

void SecureAppStorage::set(const QString& value)
{
    keep(value);
    store_.remove(key_);
}

Binding<QString> SecureAppStorage::binding()
{
    return Binding<QString>([this] { return get(); }, [this](QString value) { set(value); });
}

bool SecureAppStorage::keep(const QString& value) const
{
    return value.isEmpty() ? credentials_.remove(key_) : credentials_.write(key_, value);
}

} // namespace vantle
