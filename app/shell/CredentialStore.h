// Secrets of the application (passwords for production software): kept in the desktop's
// Secret Service keyring, or, where no keyring runs, in a file only its owner can read
// (mode 0600). Secrets never reach the settings file or the log.
#pragma once

#include <QString>

#include <optional>

namespace vantle {

class CredentialStore {
public:
    enum class Backend {
        KeyringOrFile,   // the keyring; the file only while no keyring answers
        FileOnly,        // tests, and machines known to have no keyring
    };

    // `service` names the application's items in the keyring; `fallbackFilePath` is the
    // file used without one.
    CredentialStore(QString service, QString fallbackFilePath, Backend backend = Backend::KeyringOrFile);

    // The process-wide store: service "vantle-kestrune", fallback file
    // $XDG_DATA_HOME/vantle-kestrune/credentials.json.
    static CredentialStore& standard();

    // The secret stored under `key`, or nothing when there is none. Blocks while the
    // keyring answers (it may ask the user to unlock it).
    std::optional<QString> read(const QString& key) const;
    // False when the secret could not be kept anywhere (the user refused the keyring,
    // or the file could not be written); the reason is logged without the secret.
    bool write(const QString& key, const QString& secret);
    bool remove(const QString& key);

    const QString& fallbackFilePath() const { return filePath_; }

private:
    std::optional<QString> readFile(const QString& key) const;
    bool writeFile(const QString& key, const std::optional<QString>& secret);

    QString service_;
    QString filePath_;
    Backend backend_;
    mutable bool reportedNoKeyring_ = false;
};

} // namespace vantle
