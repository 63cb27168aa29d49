/*
 * Writes the contents to a temporary file, flushes it, renames it over the target and then flushes
 * the folder. The order carries the guarantee: a rename before the first flush could, after a
 * crash, leave the name on incomplete data. Failed system calls here become exceptions through
 * ioError.
 */
#include "platform/core/AtomicFile.h"

#include "platform/core/TemporarySibling.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle {

namespace {
// Reads errno, so call it before anything else can change that.
std::runtime_error ioError(const QString& path, const char* what)
{
    return std::runtime_error(QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(what), path,
                                                              QString::fromLocal8Bit(std::strerror(errno)))
                                  .toStdString());
}
} // namespace

void writeFileAtomically(const QString& path, const QByteArray& contents, std::optional<unsigned> mode)
{
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    struct stat existing;
    // A mode given by the caller skips the stat, leaving `existing` unset; it is read just when
    // `replacing` is true.
    const bool replacing = !mode && ::stat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode);
    // Created with the mode the kernel lessens by the umask; a replaced file's own mode
    // is the user's choice and is set as it was.
    TemporarySibling temp(info.absoluteFilePath(), TemporarySibling::Kind::File, mode_t(mode.value_or(0666)));
    const int fd = temp.descriptor();
    // The mask drops the file type bits: 0100640 becomes 0640.
    if (replacing && ::fchmod(fd, existing.st_mode & 07777) != 0) throw ioError(path, "cannot set the mode of");
    const char* p = contents.constData();
    qsizetype left = contents.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw ioError(path, "cannot write");
        }
        // A write may take fewer bytes than asked: 4096 of 10000 leaves 5904 for the next round.
        p += n;
        left -= n;
    }
    if (::fsync(fd) != 0) throw ioError(path, "cannot flush");
    if (::rename(temp.path().constData(), target.constData()) != 0) throw ioError(path, "cannot replace");
    temp.renamedAway();
    const int folder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = folder >= 0 && ::fsync(folder) == 0;
    // close() may overwrite errno, so the value is kept across it for the message below.
    const int error = errno;
    if (folder >= 0) ::close(folder);
    errno = error;
    if (!synced) throw ioError(path, "cannot flush the folder holding");
}

} // namespace vantle
