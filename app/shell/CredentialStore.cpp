/*
 * Runs keyring and file operations strictly one at a time. Each public call packs its work and its
 * guarded report into an Operation for enqueue; startNext runs the front one, whose finished
 * callback queues the next start. Starts and keyring answers are both delivered through context_,
 * so they stop when it is destroyed. The file is read, changed and rewritten whole, which relies
 * on this order to keep one operation from undoing another. An operation that never called
 * finished would leave running_ set and hold up everything behind it.
 */
#include "app/shell/CredentialStore.h"

#include "platform/core/AtomicFile.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"

#include <qt6keychain/keychain.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle {

namespace {

// Refused is separate from Unavailable because a refused write must not end up in the file, while
// an unavailable keyring makes the file take over.
enum class KeyringOutcome { Done, NotFound, Unavailable, Refused };

KeyringOutcome outcomeOf(const QKeychain::Job& job)
{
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

// Starts one keyring job; `answered` runs when the keyring answers, on `context`'s thread,
// and not at all once `context` is gone. The job deletes itself after answering.
template <typename JobType>
void startJob(JobType* job, QObject* context, std::function<void(JobType&, KeyringOutcome)> answered)
{
    job->setAutoDelete(true);
    // Connected before the start so that no answer is missed. Having context as the receiver cuts
    // the connection when it is destroyed, which keeps the callers' captured `this` from being
    // used after the store is gone.
    QObject::connect(job, &QKeychain::Job::finished, context,
                     [job, answered = std::move(answered)] { answered(*job, outcomeOf(*job)); });
    job->start();
}

// A report that is dropped once its receiver is gone, and does nothing when there is none.
template <typename Result>
std::function<void(Result)> reportTo(QObject* receiver, std::function<void(Result)> done)
{
    // A callable comes back in every case, so operations can report without a test; calling an
    // empty std::function would throw.
    if (!done) return [](Result) {};
    if (!receiver) return done;
    return [guard = QPointer<QObject>(receiver), done = std::move(done)](Result result) {
        if (guard) done(std::move(result));
    };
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
    // An empty variable counts as unset, which gives
    // ~/.local/share/vantle-kestrune/credentials.json.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/vantle-kestrune/credentials.json");
}

} // namespace

CredentialStore::CredentialStore(QString service, QString fallbackFilePath, Backend backend)
    : service_(std::move(service)), filePath_(std::move(fallbackFilePath)), backend_(backend),
      context_(std::make_unique<QObject>())
{
}

CredentialStore::~CredentialStore() = default;

CredentialStore& CredentialStore::standard()
{
    // Held by pointer and not deleted, so it stays usable while other static objects are destroyed
    // at exit.
    static auto* store = new CredentialStore(QStringLiteral("vantle-kestrune"), defaultFallbackPath());
    return *store;
}

void CredentialStore::read(const QString& key, QObject* receiver, ReadDone done)
{
    enqueue([this, key, done = reportTo(receiver, std::move(done))](std::function<void()> finished) {
        // The report comes before finished, and finished only queues the next start, so a request
        // made inside the callback joins the end of the queue instead of running at once.
        auto report = [done, finished](std::optional<QString> secret) {
            done(std::move(secret));
            finished();
        };
        if (backend_ == Backend::FileOnly) return report(readFile(key));
        auto* job = new QKeychain::ReadPasswordJob(service_);
        job->setKey(key);
        startJob<QKeychain::ReadPasswordJob>(job, context_.get(), [this, key, report](auto& answer, KeyringOutcome outcome) {
            // Every other outcome, a refusal included, goes on to the file.
            if (outcome == KeyringOutcome::Done) return report(answer.textData());
            // Also after "not found": the secret may have been kept in the file while no keyring ran.
            report(readFile(key));
        });
    });
}

void CredentialStore::write(const QString& key, const QString& secret, QObject* receiver, Done done)
{
    enqueue([this, key, secret, done = reportTo(receiver, std::move(done))](std::function<void()> finished) {
        auto report = [done, finished](bool kept) {
            done(kept);
            finished();
        };
        if (backend_ == Backend::FileOnly) return report(writeToFile(key, secret));
        auto* job = new QKeychain::WritePasswordJob(service_);
        job->setKey(key);
        job->setTextData(secret);
        startJob<QKeychain::WritePasswordJob>(job, context_.get(), [this, key, secret, report](auto& answer, KeyringOutcome outcome) {
            switch (outcome) {
            case KeyringOutcome::Done:
                // A copy kept in the file while no keyring ran is stale now.
                if (readFile(key)) writeFile(key, std::nullopt);
                return report(true);
            case KeyringOutcome::Refused:
                logLine(QStringLiteral("The keyring refused to keep \"%1\": %2").arg(key, answer.errorString()));
                return report(false);
            // Neither outcome is a refusal by the user, so both keep the secret in the file.
            case KeyringOutcome::NotFound:
            case KeyringOutcome::Unavailable:
                // Logged once per store, since each further write without a keyring would repeat
                // it.
                if (!reportedNoKeyring_) {
                    reportedNoKeyring_ = true;
                    logLine(QStringLiteral("No keyring available (%1); keeping secrets in %2").arg(answer.errorString(), filePath_));
                }
                return report(writeToFile(key, secret));
            }
        });
    });
}

void CredentialStore::remove(const QString& key, QObject* receiver, Done done)
{
    enqueue([this, key, done = reportTo(receiver, std::move(done))](std::function<void()> finished) {
        auto report = [this, key, done, finished](bool removed) {
            // writeFile stands left of && so that it runs even when removed is already false:
            // after a refusal the file copy is still erased, yet the result stays false. A key
            // found in neither place reports true.
            if (readFile(key)) removed = writeFile(key, std::nullopt) && removed;
            done(removed);
            finished();
        };
        if (backend_ == Backend::FileOnly) return report(true);
        auto* job = new QKeychain::DeletePasswordJob(service_);
        job->setKey(key);
        startJob<QKeychain::DeletePasswordJob>(job, context_.get(), [report](auto&, KeyringOutcome outcome) {
            report(outcome != KeyringOutcome::Refused);
        });
    });
}

void CredentialStore::enqueue(Operation operation)
{
    MainQueue::precondition("CredentialStore");
    pending_.push_back(std::move(operation));
    // While running_ is set, a start is queued or an operation is under way, and its finished will
    // reach this entry. A second start here would let two operations overlap.
    if (running_) return;
    running_ = true;
    // Even the file answers later: a caller never sees its report inside its own call.
    QMetaObject::invokeMethod(context_.get(), [this] { startNext(); }, Qt::QueuedConnection);
}

void CredentialStore::startNext()
{
    if (pending_.empty()) {
        running_ = false;
        return;
    }
    // Taken off the queue before it runs, because a file operation reports inside this call and
    // its callback may add to pending_. Keyring work outlasts this local, so its callbacks carry
    // their own copies of what they need.
    Operation operation = std::move(pending_.front());
    pending_.pop_front();
    // Queued rather than called directly, so a long row of file operations does not nest one
    // inside another.
    operation([this] { QMetaObject::invokeMethod(context_.get(), [this] { startNext(); }, Qt::QueuedConnection); });
}

bool CredentialStore::writeToFile(const QString& key, const QString& secret)
{
    if (writeFile(key, secret)) return true;
    logLine(QStringLiteral("Cannot write %1; \"%2\" was not kept").arg(filePath_, key));
    return false;
}

// An absent file, damaged JSON, a missing key and a value that is not text all give nullopt.
// Nothing is moved aside here; only writeFile does that.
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

// A secret of nullopt erases the key. The other entries are carried over from the current file,
// and the file is rewritten even when the key was not in it.
bool CredentialStore::writeFile(const QString& key, const std::optional<QString>& secret)
{
    Json items = Json::object();
    QFile file(filePath_);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        file.close();
        try {
            items = json::parse(bytes);
            // Valid JSON of another kind, such as [], takes the same path as text that does not
            // parse.
            if (!items.is_object()) throw CodingError("not an object");
        } catch (const std::exception&) {
            // Keep the damaged file (its other secrets) rather than writing over it.
            const QString aside = filePath_ + QStringLiteral(".corrupt");
            // QFile::rename does not replace an existing file, so an earlier copy has to go first;
            // only the latest damaged file is kept.
            QFile::remove(aside);
            QFile::rename(filePath_, aside);
            // Parsing may already have put a non-object into items, so it starts again empty
            // before the key is set.
            items = Json::object();
        }
    }
    if (secret) items[key.toStdString()] = *secret;
    else items.erase(key.toStdString());
    return writePrivateFile(filePath_, json::dump(items));
}

} // namespace vantle
