#include "platform/core/RecordingsFolder.h"

#include "platform/core/FolderEntries.h"
#include "platform/core/TemporarySibling.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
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
bool copyBytes(int from, int to, QString* error)
{
    struct stat source {};
    if (::fstat(from, &source) != 0) {
        *error = systemError();
        return false;
    }
    std::vector<char> buffer(1 << 20);
    off_t copied = 0;
    for (;;) {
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
                                                  const QString& ownCardLog)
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

    // Copies that died midway left their temporary files: whatever name they were for,
    // they go (as do the ".part" files of earlier versions), but never one still written.
    TemporarySibling::removeStaleIn(folder);
    removeUnlocked(folder, [](const char* name) { return QByteArray(name).endsWith(".part"); });
    QString target = replace ? to : freePath(to, ownCardLog);
    std::unique_ptr<TemporarySibling> copy;
    try {
        copy = std::make_unique<TemporarySibling>(target, TemporarySibling::Kind::File, 0644);
    } catch (const std::runtime_error& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    if (!copyBytes(source.get(), copy->descriptor(), &why)) return fail(why);
    // The name was free when it was chosen; a file that took it since keeps it, and the
    // copy moves on to the next free name.
    for (int tries = 0;; ++tries) {
        const QByteArray name = QFile::encodeName(target);
        if (replace ? ::rename(copy->path().constData(), name.constData()) == 0 : nameWithoutReplacing(copy->path(), name))
            break;
        if (replace || errno != EEXIST || tries == 100) return fail(systemError());
        target = freePath(to, ownCardLog);
    }
    copy->renamedAway();
    copy.reset();
    // The new name lives in the folder: without syncing it a crash could forget the copy.
    if (!syncFolder(folder)) return fail(systemError());
    return target;
}

} // namespace vantle
