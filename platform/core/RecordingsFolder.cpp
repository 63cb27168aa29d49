#include "platform/core/RecordingsFolder.h"

#include "platform/core/FolderEntries.h"
#include "platform/core/LockSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vantle {

namespace {

// The videos folder as the user's xdg-user-dirs configuration names it.
QString configuredVideosFolder()
{
    const QString configHome = qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")
                                   ? QDir::home().filePath(QStringLiteral(".config"))
                                   : qEnvironmentVariable("XDG_CONFIG_HOME");
    QFile file(QDir(configHome).filePath(QStringLiteral("user-dirs.dirs")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    static const QRegularExpression line(QStringLiteral("^\\s*XDG_VIDEOS_DIR\\s*=\\s*\"(.*)\"\\s*$"));
    while (!file.atEnd()) {
        const auto match = line.match(QString::fromUtf8(file.readLine()).trimmed());
        if (!match.hasMatch()) continue;
        QString value = match.captured(1);
        value.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        if (value.startsWith(QStringLiteral("$HOME"))) value = QDir::homePath() + value.mid(5);
        // A relative value is not allowed by the format; ignore it rather than guess.
        return QDir::isAbsolutePath(value) ? value : QString();
    }
    return {};
}

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Closes `fd` on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, so a late write error shows.
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Copies every byte of `from` to `to` and syncs it; the size written must be the size read.
// Asks `goOn` (when given) before each part.
bool copyBytes(int from, int to, QString* error, const std::function<bool()>& goOn)
{
    struct stat source {};
    if (::fstat(from, &source) != 0) {
        *error = systemError();
        return false;
    }
    std::vector<char> buffer(1 << 20);
    off_t copied = 0;
    for (;;) {
        if (goOn && !goOn()) {
            *error = QStringLiteral("the copy was stopped");
            return false;
        }
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            *error = systemError();
            return false;
        }
        if (got == 0) break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer.data() + done, std::size_t(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) {
                *error = systemError();
                return false;
            }
            done += put;
        }
        copied += got;
    }
    if (::fsync(to) != 0) {
        *error = systemError();
        return false;
    }
    struct stat written {};
    if (::fstat(to, &written) != 0 || copied != source.st_size || written.st_size != source.st_size) {
        *error = QStringLiteral("the copy has %1 bytes of %2").arg(qint64(written.st_size)).arg(qint64(source.st_size));
        return false;
    }
    return true;
}

// What this version calls a copy being made: ".<target's name>.XXXXXX" and this ending.
constexpr char copyEnding[] = ".vantle-copy";
constexpr char randomCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The names this program gives recordings: "<base> - yyyy-MM-dd HH-mm-ss", " (recovered)"
// for one the recording service brought back, " (n)" for a name that was taken, ".mov".
bool isRecordingName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^.+ - [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}-[0-9]{2}-[0-9]{2}( \\(recovered\\))?( \\([0-9]+\\))?\\.mov$"));
    return pattern.match(name).hasMatch();
}

// Whether `name` is a temporary that a copy by this program makes, or made in an earlier
// version. Those earlier forms ("<movie>.part", "<movie>.XXXXXX.part", ".<movie>.XXXXXX")
// are common enough among a user's own files that only those of the recordings' own
// names count.
bool isCopyTemporary(const QString& name)
{
    static const QRegularExpression current(QStringLiteral("^\\..+\\.[A-Za-z0-9]{6}\\.vantle-copy$"));
    static const QRegularExpression earlier(
        QStringLiteral("^(?:\\.(?<hidden>.+)\\.[A-Za-z0-9]{6}|(?<part>.+?)(?:\\.[A-Za-z0-9]{6})?\\.part)$"));
    if (current.match(name).hasMatch()) return true;
    const auto match = earlier.match(name);
    if (!match.hasMatch()) return false;
    const QString movie = match.captured(QStringLiteral("hidden")) + match.captured(QStringLiteral("part"));
    return isRecordingName(movie);
}

// Removes from `folder` the temporaries of copies that died midway: regular files (never
// a folder, nor what a link points to) under a temporary's name that no copy holds locked.
void sweepAbandonedCopies(const QString& folder)
{
    removeUnlocked(folder, [](const char* name) { return isCopyTemporary(QFile::decodeName(name)); }, /*filesOnly=*/true);
}

// The copy being made: a new file beside `target`, locked while it is open, which goes
// again unless it took its name. The lock is taken after the file exists, so another
// copy's sweep may take it away in between: then another one is made.
class PartialCopy {
public:
    explicit PartialCopy(const QString& target)
    {
        const QFileInfo info(target);
        const QByteArray base = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.'));
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = base;
            for (int i = 0; i < 6; ++i)
                path_ += randomCharacters[QRandomGenerator::global()->bounded(int(sizeof randomCharacters - 1))];
            path_ += copyEnding;
            fd_ = ::open(path_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd_ < 0 && errno == EEXIST) continue;
            if (fd_ < 0) return;
            // Where the file system takes no locks, no sweep removes it either (a sweep
            // takes only what it could lock).
            const bool locked = ::flock(fd_, LOCK_EX) == 0 || locksUnsupported(errno);
            if (locked && namesDescriptor(AT_FDCWD, path_.constData(), fd_)) return;
            ::close(fd_);
            fd_ = -1;
        }
        errno = EEXIST;
    }
    ~PartialCopy()
    {
        if (fd_ < 0) return;
        if (!named_) ::unlink(path_.constData());
        ::close(fd_);   // the lock goes only once nothing is left to sweep
    }
    PartialCopy(const PartialCopy&) = delete;
    PartialCopy& operator=(const PartialCopy&) = delete;

    int descriptor() const { return fd_; }
    const QByteArray& path() const { return path_; }
    void named() { named_ = true; }

private:
    QByteArray path_;
    int fd_ = -1;
    bool named_ = false;
};

// Gives the finished copy `partial` the name `target` without ever replacing a file that
// came to be there meanwhile. False with errno EEXIST when the name is taken.
bool nameWithoutReplacing(const QByteArray& partial, const QByteArray& target)
{
    if (::renameat2(AT_FDCWD, partial.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without that kind of rename: a second name, then the first goes.
    if (::link(partial.constData(), target.constData()) != 0) return false;
    ::unlink(partial.constData());
    return true;
}

} // namespace

QString RecordingsFolder::path()
{
    QString videos = qEnvironmentVariable("XDG_VIDEOS_DIR");
    if (videos.isEmpty() || !QDir::isAbsolutePath(videos)) videos = configuredVideosFolder();
    if (videos.isEmpty()) videos = QDir::home().filePath(QStringLiteral("Videos"));
    return QDir(videos).filePath(QStringLiteral("Vantle Kestrune Recordings"));
}

QString RecordingsFolder::freePath(const QString& path, const QString& ownCardLog)
{
    const QFileInfo info(path);
    const QString base = info.dir().filePath(info.completeBaseName());
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    const QString own = ownCardLog.isEmpty() ? QString() : QFileInfo(ownCardLog).absoluteFilePath();
    auto taken = [&own](const QString& candidate) {
        const QFileInfo c(candidate);
        const QFileInfo log(c.dir().filePath(c.completeBaseName() + QStringLiteral(".txt")));
        return c.exists() || (log.exists() && log.absoluteFilePath() != own);
    };
    if (!taken(path)) return path;
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
        if (!taken(candidate)) return candidate;
    }
}

std::optional<QString> RecordingsFolder::copyInto(const QString& from, const QString& to, bool replace, QString* error,
                                                  const QString& ownCardLog, const std::function<bool()>& goOn)
{
    QString why;
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        return std::nullopt;
    };
    const QString folder = QFileInfo(to).absolutePath();
    if (!QDir().mkpath(folder)) return fail(QStringLiteral("the folder ") + folder + QStringLiteral(" cannot be made"));
    const Descriptor source(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0) return fail(systemError());

    sweepAbandonedCopies(folder);
    QString target = replace ? to : freePath(to, ownCardLog);
    PartialCopy copy(target);
    if (copy.descriptor() < 0) return fail(QStringLiteral("Cannot create a temporary file beside ") + target + QStringLiteral(": ") + systemError());
    if (!copyBytes(source.get(), copy.descriptor(), &why, goOn)) return fail(why);
    // The name was free when it was chosen; a file that took it since keeps it, and the
    // copy moves on to the next free name.
    for (int tries = 0;; ++tries) {
        const QByteArray name = QFile::encodeName(target);
        if (replace ? ::rename(copy.path().constData(), name.constData()) == 0 : nameWithoutReplacing(copy.path(), name))
            break;
        if (replace || errno != EEXIST || tries == 100) return fail(systemError());
        target = freePath(to, ownCardLog);
    }
    copy.named();
    // The new name lives in the folder: without syncing it a crash could forget the copy.
    if (!syncFolder(folder)) return fail(systemError());
    return target;
}

} // namespace vantle
