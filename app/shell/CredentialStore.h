// Secrets of the application (passwords for production software): kept in the desktop's
// Secret Service keyring, or, where no keyring runs, in a file only its owner can read
// (mode 0600). Secrets never reach the settings file or the log.
//
// The keyring answers over D-Bus and may first ask the user to unlock it, or not answer at
// all, so every operation is asynchronous: nothing waits for it and no event loop is spun
// inside a call, where queued work (URL commands, socket reads) would run in the middle of
// the caller's own. Use from the main thread; the operations run one after another in the
// order they were asked for, and each reports on the main thread, always after its call
// has returned.
#pragma once

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace vantle {

class CredentialStore {
public:
    enum class Backend {
        KeyringOrFile,   // the keyring; the file only while no keyring answers
        FileOnly,        // tests, and machines known to have no keyring
    };

    // The secret stored under a key, or nothing when there is none.
    using ReadDone = std::function<void(std::optional<QString>)>;
    // False when the secret could not be kept (or removed) anywhere: the user refused the
    // keyring, or the file could not be written. The reason is logged without the secret.
    using Done = std::function<void(bool)>;

    // `service` names the application's items in the keyring; `fallbackFilePath` is the
    // file used without one.
    CredentialStore(QString service, QString fallbackFilePath, Backend backend = Backend::KeyringOrFile);
    ~CredentialStore();   // what is still pending reports nothing
    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

    // The process-wide store: service "vantle-kestrune", fallback file
    // $XDG_DATA_HOME/vantle-kestrune/credentials.json.
    static CredentialStore& standard();

    // `done` is not called once `receiver` (when given) is gone.
    void read(const QString& key, QObject* receiver, ReadDone done);
    void write(const QString& key, const QString& secret, QObject* receiver = nullptr, Done done = {});
    void remove(const QString& key, QObject* receiver = nullptr, Done done = {});

    const QString& fallbackFilePath() const { return filePath_; }

private:
    // One operation: it calls `finished` exactly once, when it is over.
    using Operation = std::function<void(std::function<void()> finished)>;
    void enqueue(Operation operation);
    void startNext();

    bool writeToFile(const QString& key, const QString& secret);
    std::optional<QString> readFile(const QString& key) const;
    bool writeFile(const QString& key, const std::optional<QString>& secret);

    QString service_;
    QString filePath_;
    Backend backend_;
    bool reportedNoKeyring_ = false;
    // Receives the keyring's answers and the queued starts; with it go the pending reports.
    std::unique_ptr<QObject> context_;
    std::deque<Operation> pending_;
    bool running_ = false;
};

} // namespace vantle
