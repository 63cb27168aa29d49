// Waits for the credential store's answers, for tests that check what it keeps: each call
// asks the store, runs the event loop until the answer arrives and returns it.
#pragma once

#include "app/shell/CredentialStore.h"
#include "tests/support/TestSupport.h"

#include <optional>

namespace vantle::test {

inline std::optional<QString> readNow(CredentialStore& store, const QString& key)
{
    bool answered = false;
    std::optional<QString> secret;
    store.read(key, nullptr, [&](std::optional<QString> value) {
        secret = std::move(value);
        answered = true;
    });
    if (!spinUntil([&] { return answered; }, 30000)) return QStringLiteral("<no answer>");
    return secret;
}

inline bool writeNow(CredentialStore& store, const QString& key, const QString& secret)
{
    std::optional<bool> kept;
    store.write(key, secret, nullptr, [&](bool ok) { kept = ok; });
    return spinUntil([&] { return kept.has_value(); }, 30000) && *kept;
}

inline bool removeNow(CredentialStore& store, const QString& key)
{
    std::optional<bool> removed;
    store.remove(key, nullptr, [&](bool ok) { removed = ok; });
    return spinUntil([&] { return removed.has_value(); }, 30000) && *removed;
}

} // namespace vantle::test
