#include "platform/core/AtomicFile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <stdexcept>
#include <unistd.h>

namespace vantle {

namespace {
std::runtime_error ioError(const QString& path, const char* what)
{
    return std::runtime_error(QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(what), path,
                                                              QString::fromLocal8Bit(std::strerror(errno)))
                                  .toStdString());
}
} // namespace

void writeFileAtomically(const QString& path, const QByteArray& contents, unsigned mode)
{
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    QByteArray temp = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                        QStringLiteral(".XXXXXX"));
    int fd = mkstemp(temp.data());   // created 0600, so a private file is never readable by others
    if (fd < 0) throw ioError(path, "cannot create a temporary file beside");
    if (fchmod(fd, mode_t(mode)) != 0) {
        auto err = ioError(path, "cannot set the mode of");
        ::close(fd);
        ::unlink(temp.constData());
        throw err;
    }
    const char* p = contents.constData();
    qsizetype left = contents.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            auto err = ioError(path, "cannot write");
            ::close(fd);
            ::unlink(temp.constData());
            throw err;
        }
        p += n;
        left -= n;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        auto err = ioError(path, "cannot flush");
        ::unlink(temp.constData());
        throw err;
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        auto err = ioError(path, "cannot replace");
        ::unlink(temp.constData());
        throw err;
    }
}

} // namespace vantle
