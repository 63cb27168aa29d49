#include "app/shell/CredentialStore.h"

#include "platform/core/AtomicFile.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"

#include <qt6keychain/keychain.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle {

namespace {

enum class KeyringOutcome { Done, NotFound, Unavailable, Refused };

// Runs one keyring job to its end. Jobs report through a signal, so this spins a local
// event loop; a job may finish before the loop starts, hence the flag.
KeyringOutcome runJob(QKeychain::Job& job, QString* errorText)
{
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.setAutoDelete(false);
    job.start();
    if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (errorText) *errorText = job.errorString();
    switch (job.error()) {
    case QKeychain::NoError:
        return KeyringOutcome::Done;
    case QKeychain::EntryNotFound:
        return KeyringOutcome::NotFound;
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
        return KeyringOutcome::Refused;
    default:   // no backend, no session bus, no Secret Service
        return KeyringOutcome::Unavailable;
    }
}

// The secrets file is private to the user from the moment it exists.
bool writePrivateFile(const QString& path, const QByteArray& contents)
{
    try {
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeFileAtomically(path, contents, 0600);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QString defaultFallbackPath()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/vantle-kestrune/credentials.json");
}

} // namespace

CredentialStore::CredentialStore(QString service, QString fallbackFilePath, Backend backend)
    : service_(std::move(service)), filePath_(std::move(fallbackFilePath)), backend_(backend)
{
}

CredentialStore& CredentialStore::standard()
{
    static auto* store = new CredentialStore(QStringLiteral("vantle-kestrune"), defaultFallbackPath());
    return *store;
}

std::optional<QString> CredentialStore::read(const QString& key) const
{
    if (backend_ == Backend::KeyringOrFile) {
        QKeychain::ReadPasswordJob job(service_);
        job.setKey(key);
        if (runJob(job, nullptr) == KeyringOutcome::Done) return job.textData();
    }
    // Also after "not found": the secret may have been kept in the file while no keyring ran.
    return readFile(key);
}

bool CredentialStore::write(const QString& key, const QString& secret)
{
    if (backend_ == Backend::KeyringOrFile) {
        QKeychain::WritePasswordJob job(service_);
        job.setKey(key);
        job.setTextData(secret);
        QString error;
        switch (runJob(job, &error)) {
        case KeyringOutcome::Done:
            // A copy kept in the file while no keyring ran is stale now.
            if (readFile(key)) writeFile(key, std::nullopt);
            return true;
        case KeyringOutcome::Refused:
            logLine(QStringLiteral("The keyring refused to keep \"%1\": %2").arg(key, error));
            return false;
        case KeyringOutcome::NotFound:
        case KeyringOutcome::Unavailable:
            if (!reportedNoKeyring_) {
                reportedNoKeyring_ = true;
                logLine(QStringLiteral("No keyring available (%1); keeping secrets in %2").arg(error, filePath_));
            }
            break;
        }
    }
    if (writeFile(key, secret)) return true;
    logLine(QStringLiteral("Cannot write %1; \"%2\" was not kept").arg(filePath_, key));
    return false;
}

bool CredentialStore::remove(const QString& key)
{
    bool ok = true;
    if (backend_ == Backend::KeyringOrFile) {
        QKeychain::DeletePasswordJob job(service_);
        job.setKey(key);
        ok = runJob(job, nullptr) != KeyringOutcome::Refused;
    }
    if (readFile(key)) ok = writeFile(key, std::nullopt) && ok;
    return ok;
}

std::optional<QString> CredentialStore::readFile(const QString& key) const
{
    QFile file(filePath_);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    try {
        const Json items = json::parse(file.readAll());
        const Json* item = items.is_object() ? json::find(items, key.toStdString().c_str()) : nullptr;
        if (item && item->is_string()) return json::toQString(*item);
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

bool CredentialStore::writeFile(const QString& key, const std::optional<QString>& secret)
{
    Json items = Json::object();
    QFile file(filePath_);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        file.close();
        try {
            items = json::parse(bytes);
            if (!items.is_object()) throw CodingError("not an object");
        } catch (const std::exception&) {
            // Keep the damaged file (its other secrets) rather than writing over it.
            const QString aside = filePath_ + QStringLiteral(".corrupt");
            QFile::remove(aside);
            QFile::rename(filePath_, aside);
            items = Json::object();
        }
    }
    if (secret) items[key.toStdString()] = *secret;
    else items.erase(key.toStdString());
    return writePrivateFile(filePath_, json::dump(items));
}

} // namespace vantle
