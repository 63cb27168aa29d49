#include "platform/core/Defaults.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Json.h"
#include "platform/core/LockSupport.h"
#include "platform/core/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace vantle {

namespace {

using Clock = std::chrono::steady_clock;
// Another process holds the lock only while it merges its own changes, a few
// milliseconds: the writer tries again after a short pause, longer each time...
constexpr std::chrono::milliseconds firstPause{5};
constexpr std::chrono::milliseconds longestPause{500};
// ...and leaves the changes for the next one after this long (a writer stopped while it
// held the lock, say). A store being destroyed waits this long, then writes without it.
constexpr std::chrono::seconds patience{60};
constexpr std::chrono::seconds patienceAtClose{5};

QString errorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

Defaults& Defaults::standard()
{
    static Defaults* store = [] {
        QString path = qEnvironmentVariable("VANTLE_DEFAULTS_FILE");
        if (path.isEmpty()) {
            QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
            if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
            path = config + QStringLiteral("/vantle-kestrune/defaults.json");
        }
        auto* made = new Defaults(path);
        // The store lives as long as the process: a change still waiting for the lock is
        // written as it exits.
        std::atexit([] { standard().flush(); });
        return made;
    }();
    return *store;
}

// Keys changed by this process since the file last took them: a value, or none for a key
// removed, each with the number of the change that made it (a write takes from the list
// only what it wrote). Shared by the caller's thread and the writer thread.
struct Defaults::Changes {
    std::mutex mutex;
    std::map<std::string, std::pair<std::optional<Json>, std::uint64_t>> keys;
    std::uint64_t last = 0;
    // Said once until it changes: the file cannot be read; its file system takes no locks.
    std::atomic<bool> cannotReadSaid{false};
    std::atomic<bool> noLocksSaid{false};

    bool empty()
    {
        std::lock_guard guard(mutex);
        return keys.empty();
    }
    // Applies the changes to `object`; the number of the last one applied.
    std::uint64_t applyTo(Json& object)
    {
        std::lock_guard guard(mutex);
        for (const auto& [key, change] : keys) {
            if (change.first) object[key] = *change.first;
            else object.erase(key);
        }
        return last;
    }
    void forgetUpTo(std::uint64_t written)
    {
        std::lock_guard guard(mutex);
        std::erase_if(keys, [&](const auto& entry) { return entry.second.second <= written; });
    }
};

struct Defaults::FileContents {
    enum class State { Absent, Read, Damaged, CannotRead } state = State::Absent;
    Json object = Json::object();
};

// Writes the changes of a store while another process holds the lock, off the store's
// thread; started the first time that happens, ended by the store's destructor.
class Defaults::Writer {
public:
    explicit Writer(Defaults& store) : store_(store) {}
    ~Writer() { close(); }

    // Takes over the writing: later changes wait for this writer.
    void start()
    {
        std::lock_guard guard(mutex_);
        busy_ = true;
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        wake_.notify_all();
    }
    bool busy() const
    {
        std::lock_guard guard(mutex_);
        return busy_;
    }
    // Writes what waits (at last without the lock), then ends the thread.
    void close()
    {
        {
            std::lock_guard guard(mutex_);
            closing_ = true;
            wake_.notify_all();
        }
        if (thread_.joinable()) thread_.join();
    }

private:
    void run()
    {
        std::unique_lock guard(mutex_);
        for (;;) {
            wake_.wait(guard, [this] { return busy_ || closing_; });
            if (!busy_) return;
            const Clock::time_point giveUp = Clock::now() + patience;
            std::optional<Clock::time_point> closeBy;
            Clock::duration pause = firstPause;
            while (busy_) {
                if (closing_ && !closeBy) closeBy = Clock::now() + patienceAtClose;
                if (pause > Clock::duration::zero()) {
                    if (closing_) wake_.wait_for(guard, pause);
                    else wake_.wait_for(guard, pause, [this] { return closing_; });
                }
                const bool keepStore = !closing_;
                guard.unlock();
                Outcome outcome = store_.write(Lock::Try, keepStore);
                guard.lock();
                if (outcome == Outcome::Busy && closeBy && Clock::now() >= *closeBy) {
                    logLine(QStringLiteral("Settings file %1 is still locked by another program: written without the lock")
                                .arg(store_.path_));
                    guard.unlock();
                    outcome = store_.write(Lock::Skip, false);
                    guard.lock();
                }
                if (outcome == Outcome::Busy && !closing_ && Clock::now() >= giveUp) {
                    logLine(QStringLiteral("Settings file %1 stays locked by another program: the changes wait for the next one")
                                .arg(store_.path_));
                    busy_ = false;
                } else if (outcome == Outcome::Failed || (outcome == Outcome::Written && store_.unsaved_->empty())) {
                    busy_ = false;
                } else if (outcome == Outcome::Written) {
                    pause = Clock::duration::zero();   // changes made meanwhile go at once
                } else {
                    pause = pause == Clock::duration::zero() ? Clock::duration(firstPause)
                                                             : std::min<Clock::duration>(pause * 2, longestPause);
                }
            }
            if (closing_) return;
        }
    }

    Defaults& store_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    bool busy_ = false;
    bool closing_ = false;
};

Defaults::Defaults(QString filePath, QObject* parent)
    : QObject(parent), path_(std::move(filePath)), store_(std::make_unique<Json>()),
      unsaved_(std::make_unique<Changes>()), writer_(std::make_unique<Writer>(*this))
{
    reload();
}

Defaults::~Defaults() { flush(); }

void Defaults::flush()
{
    if (!writer_->busy() && !unsaved_->empty()) writer_->start();
    writer_->close();
}

Defaults::FileContents Defaults::readFile() const
{
    FileContents contents;
    const QByteArray name = QFile::encodeName(path_);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        unsaved_->cannotReadSaid = false;
        return contents;
    }
    // A file that is there but cannot be read whole (its mode, an I/O error, no descriptor
    // left) still holds the user's keys: it is kept as it is, like a damaged one, and
    // tried again by the next write.
    QFile f(path_);
    QByteArray bytes;
    bool whole = f.open(QIODevice::ReadOnly);
    if (whole) {
        bytes = f.readAll();
        whole = f.error() == QFileDevice::NoError;
    }
    if (!whole) {
        contents.state = FileContents::State::CannotRead;
        if (!unsaved_->cannotReadSaid.exchange(true))
            logLine(QStringLiteral("Cannot read settings file %1: %2; it is left as it is, and changes wait until it can be read")
                        .arg(path_, f.errorString()));
        return contents;
    }
    unsaved_->cannotReadSaid = false;
    try {
        Json parsed = json::parse(bytes);
        if (!parsed.is_object()) throw CodingError("settings file does not hold an object");
        contents.state = FileContents::State::Read;
        contents.object = std::move(parsed);
    } catch (const std::exception& e) {
        contents.state = FileContents::State::Damaged;
        logLine(QStringLiteral("Settings file %1 is unreadable (%2)").arg(path_, QString::fromUtf8(e.what())));
    }
    return contents;
}

void Defaults::reload()
{
    FileContents file = readFile();
    // What could not be read now is no reason to forget what was read before.
    if (file.state != FileContents::State::CannotRead) *store_ = std::move(file.object);
    unsaved_->applyTo(*store_);
}

bool Defaults::contains(const QString& key) const { return store_->contains(key.toStdString()); }

std::optional<Json> Defaults::value(const QString& key) const
{
    auto it = store_->find(key.toStdString());
    if (it == store_->end()) return std::nullopt;
    return *it;
}

void Defaults::setValue(const QString& key, Json value)
{
    // The file already holds an equal value: writing (and syncing) it again would only
    // cost time, which adds up where a value is set on every document opened.
    const auto it = store_->find(key.toStdString());
    const bool unchanged = it != store_->end() && *it == value && !it->is_null();
    if (!unchanged || !unsaved_->empty()) change(key, std::move(value));
    emit valueChanged(key);
}

void Defaults::remove(const QString& key)
{
    if (!store_->contains(key.toStdString())) return;
    change(key, std::nullopt);
    emit valueChanged(key);
}

void Defaults::change(const QString& key, std::optional<Json> value)
{
    const std::string name = key.toStdString();
    if (value) (*store_)[name] = *value;
    else store_->erase(name);
    {
        std::lock_guard guard(unsaved_->mutex);
        unsaved_->keys[name] = {std::move(value), ++unsaved_->last};
    }
    save();
}

bool Defaults::boolValue(const QString& key, bool fallback) const
{
    auto v = value(key);
    if (!v) return fallback;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0;
    return fallback;
}

qint64 Defaults::intValue(const QString& key, qint64 fallback) const
{
    auto v = value(key);
    if (!v || !v->is_number()) return fallback;
    if (v->is_number_integer()) return v->get<qint64>();
    return qint64(v->get<double>());
}

double Defaults::doubleValue(const QString& key, double fallback) const
{
    auto v = value(key);
    if (!v || !v->is_number()) return fallback;
    return v->get<double>();
}

QString Defaults::stringValue(const QString& key, const QString& fallback) const
{
    auto v = value(key);
    if (!v || !v->is_string()) return fallback;
    return QString::fromStdString(v->get<std::string>());
}

std::optional<QByteArray> Defaults::dataValue(const QString& key) const
{
    auto v = value(key);
    if (!v) return std::nullopt;
    try {
        return json::toData(*v);
    } catch (const CodingError&) {
        return std::nullopt;
    }
}

void Defaults::save()
{
    // While the writer waits for the lock, it takes this change with the others.
    if (writer_->busy()) return;
    if (write(Lock::Try, true) == Outcome::Busy) writer_->start();
}

Defaults::Outcome Defaults::write(Lock lock, bool keepStore)
{
    try {
        QDir().mkpath(QFileInfo(path_).absolutePath());
        // Writers take turns: between reading the file and replacing it, no other process
        // may replace it, or the keys it wrote in between would be lost.
        const QByteArray lockPath = QFile::encodeName(path_ + QStringLiteral(".lock"));
        const int lockFile = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lockFile < 0)
            throw std::runtime_error(
                QStringLiteral("cannot open %1: %2").arg(QFile::decodeName(lockPath), errorText(errno)).toStdString());
        const auto unlock = qScopeGuard([lockFile] { ::close(lockFile); });
        if (lock == Lock::Try) {
            int locked;
            while ((locked = ::flock(lockFile, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {}
            if (locked != 0) {
                const int error = errno;
                if (error == EWOULDBLOCK) return Outcome::Busy;
                if (!locksUnsupported(error))
                    throw std::runtime_error(
                        QStringLiteral("cannot lock %1: %2").arg(QFile::decodeName(lockPath), errorText(error)).toStdString());
                if (!unsaved_->noLocksSaid.exchange(true))
                    logLine(QStringLiteral("Settings file %1 cannot be locked (%2): written without the lock")
                                .arg(path_, errorText(error)));
            }
        }
        FileContents file = readFile();
        if (file.state == FileContents::State::CannotRead) return Outcome::Failed;
        if (file.state == FileContents::State::Damaged) {
            // Keep the damaged file for the user instead of overwriting it.
            const QString aside = path_ + QStringLiteral(".corrupt");
            QFile::remove(aside);
            QFile::rename(path_, aside);
            logLine(QStringLiteral("Settings file %1 kept as %2").arg(path_, aside));
        }
        Json merged = std::move(file.object);
        const std::uint64_t written = unsaved_->applyTo(merged);
        // It names the user's documents and folders: nobody else's business.
        writeFileAtomically(path_, json::dump(merged), 0600);
        unsaved_->forgetUpTo(written);
        if (!keepStore) return Outcome::Written;
        if (QThread::currentThread() == thread()) takeMerged(std::move(merged));
        else
            QMetaObject::invokeMethod(
                this, [this, merged = std::move(merged)]() mutable { takeMerged(std::move(merged)); }, Qt::QueuedConnection);
        return Outcome::Written;
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Cannot write settings file: %1").arg(QString::fromUtf8(e.what())));
        return Outcome::Failed;
    }
}

// The file as last written, with the changes not written yet on top.
void Defaults::takeMerged(Json merged)
{
    unsaved_->applyTo(merged);
    *store_ = std::move(merged);
}

} // namespace vantle
