// The application's settings on files in a temporary folder of their own, secrets in a
// plain file: for tests that need a Settings and must leave the user's alone. A fixture
// derives from it to have `dir`, `store` and `settings` ready before its own members.
#pragma once

#include "app/shell/CredentialStore.h"
#include "app/shell/Settings.h"
#include "platform/core/Defaults.h"

#include <QTemporaryDir>

namespace vantle::test {

struct TemporarySettings {
    QTemporaryDir dir;
    Defaults store{dir.filePath(QStringLiteral("defaults.json"))};
    CredentialStore credentials{QStringLiteral("vantle-kestrune-test"), dir.filePath(QStringLiteral("credentials.json")),
                                CredentialStore::Backend::FileOnly};
    Settings settings{store, credentials};
};

} // namespace vantle::test
