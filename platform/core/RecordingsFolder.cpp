#include "platform/core/RecordingsFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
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

    const QString target = replace ? to : freePath(to, ownCardLog);
    const QByteArray partial = QFile::encodeName(target + QStringLiteral(".part"));
    Descriptor copy(::open(partial.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (copy.get() < 0) return fail(systemError());
    if (!copyBytes(source.get(), copy.get(), &why) || !copy.close()) {
        if (why.isEmpty()) why = systemError();
        ::unlink(partial.constData());
        return fail(why);
    }
    if (::rename(partial.constData(), QFile::encodeName(target).constData()) != 0) {
        why = systemError();
        ::unlink(partial.constData());
        return fail(why);
    }
    // The new name lives in the folder: without syncing it a crash could forget the copy.
    const Descriptor directory(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0 || ::fsync(directory.get()) != 0) return fail(systemError());
    return target;
}

} // namespace vantle
