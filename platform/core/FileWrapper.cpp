#include "platform/core/FileWrapper.h"

#include "platform/core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <dirent.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle {

// A read-only mapping of a file as it was read, with the identity of the file it came
// from so that a write can tell whether that file is still the same one.
struct FileWrapper::Mapping {
    QByteArray path;
    const char* data = nullptr;
    qint64 size = 0;
    bool mapped = false;   // else `data` points into `bytes`
    QByteArray bytes;
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec modified {};

    ~Mapping()
    {
        if (mapped && data && size > 0) ::munmap(const_cast<char*>(data), size_t(size));
    }

    // Whether `path` still names the very file that was mapped, unchanged.
    bool stillOnDisk() const
    {
        struct stat st;
        if (::stat(path.constData(), &st) != 0) return false;
        return st.st_dev == device && st.st_ino == inode && st.st_size == size &&
               st.st_mtim.tv_sec == modified.tv_sec && st.st_mtim.tv_nsec == modified.tv_nsec;
    }
};

namespace {
std::function<void(const QString&)>& writeHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

std::runtime_error pathError(const QString& what, const QString& path)
{
    return std::runtime_error(QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)))
                                  .toStdString());
}

void syncPath(const QString& path, bool directory)
{
    const int fd = ::open(QFile::encodeName(path).constData(), (directory ? O_DIRECTORY : 0) | O_RDONLY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

std::shared_ptr<FileWrapper> FileWrapper::directory()
{
    return std::shared_ptr<FileWrapper>(new FileWrapper(Kind::Directory));
}

std::shared_ptr<FileWrapper> FileWrapper::regularFile(QByteArray contents)
{
    auto w = std::shared_ptr<FileWrapper>(new FileWrapper(Kind::Regular));
    w->contents_ = std::move(contents);
    return w;
}

namespace {
// Files up to this size are read into memory; larger ones (movies) are mapped.
constexpr qint64 readWholeLimit = 256 * 1024;
} // namespace

std::shared_ptr<FileWrapper> FileWrapper::readEntry(int directory, const QByteArray& name, const QByteArray& fullPath,
                                                    bool followLink)
{
    const QString displayPath = QFile::decodeName(fullPath);
    // Inside a package links are never followed: nothing outside it is read as part of
    // it. The document itself may be opened through a link.
    const int fd = ::openat(directory, name.constData(), O_RDONLY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) throw pathError(QStringLiteral("Cannot read"), displayPath);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        auto err = pathError(QStringLiteral("Cannot read"), displayPath);
        ::close(fd);
        throw err;
    }
    if (S_ISDIR(st.st_mode)) {
        auto dir = FileWrapper::directory();
        DIR* stream = ::fdopendir(fd);   // takes the descriptor
        if (!stream) {
            auto err = pathError(QStringLiteral("Cannot list"), displayPath);
            ::close(fd);
            throw err;
        }
        try {
            while (const dirent* entry = ::readdir(stream)) {
                const QByteArray childName(entry->d_name);
                if (childName == "." || childName == "..") continue;
                if (entry->d_type == DT_LNK) continue;
                if (entry->d_type == DT_UNKNOWN) {
                    struct stat cst;
                    if (::fstatat(::dirfd(stream), entry->d_name, &cst, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(cst.st_mode))
                        continue;
                }
                dir->children_[QFile::decodeName(childName)] = readEntry(::dirfd(stream), childName, fullPath + '/' + childName);
            }
        } catch (...) {
            ::closedir(stream);
            throw;
        }
        ::closedir(stream);
        return dir;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw std::runtime_error(QStringLiteral("Cannot read %1: not a regular file").arg(displayPath).toStdString());
    }
    auto mapping = std::make_shared<Mapping>();
    mapping->path = fullPath;
    mapping->size = st.st_size;
    mapping->device = st.st_dev;
    mapping->inode = st.st_ino;
    mapping->modified = st.st_mtim;
    if (st.st_size > readWholeLimit) {
        void* data = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (data == MAP_FAILED) {
            auto err = pathError(QStringLiteral("Cannot map"), displayPath);
            ::close(fd);
            throw err;
        }
        mapping->data = static_cast<const char*>(data);
        mapping->mapped = true;
    } else if (st.st_size > 0) {
        mapping->bytes.resize(qsizetype(st.st_size));
        qint64 got = 0;
        while (got < st.st_size) {
            const ssize_t n = ::read(fd, mapping->bytes.data() + got, size_t(st.st_size - got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += n;
        }
        if (got != st.st_size) {
            auto err = pathError(QStringLiteral("Cannot read"), displayPath);
            ::close(fd);
            throw err;
        }
        mapping->data = mapping->bytes.constData();
    }
    ::close(fd);
    auto file = std::shared_ptr<FileWrapper>(new FileWrapper(Kind::Regular));
    file->mapping_ = std::move(mapping);
    return file;
}

std::shared_ptr<FileWrapper> FileWrapper::read(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) throw std::runtime_error(QStringLiteral("No such file: %1").arg(path).toStdString());
    const QByteArray native = QFile::encodeName(info.absoluteFilePath());
    return readEntry(AT_FDCWD, native, native, true);
}

QByteArray FileWrapper::contents() const
{
    if (mapping_) return mapping_->mapped ? QByteArray(mapping_->data, qsizetype(mapping_->size)) : mapping_->bytes;
    return contents_;
}

qint64 FileWrapper::size() const { return mapping_ ? mapping_->size : contents_.size(); }

void FileWrapper::setContents(QByteArray contents)
{
    mapping_.reset();
    contents_ = std::move(contents);
}

std::shared_ptr<FileWrapper> FileWrapper::child(const QString& name) const
{
    auto it = children_.find(name);
    return it == children_.end() ? nullptr : it->second;
}

bool FileWrapper::isSafeName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

bool FileWrapper::setChild(const QString& name, std::shared_ptr<FileWrapper> child)
{
    if (kind_ != Kind::Directory || !child || !isSafeName(name)) return false;
    children_[name] = std::move(child);
    return true;
}

bool FileWrapper::removeChild(const QString& name) { return children_.erase(name) > 0; }

std::shared_ptr<FileWrapper> FileWrapper::clone() const
{
    auto copy = std::shared_ptr<FileWrapper>(new FileWrapper(kind_));
    copy->contents_ = contents_;
    copy->mapping_ = mapping_;
    for (const auto& [name, c] : children_) copy->children_[name] = c->clone();
    return copy;
}

void FileWrapper::setWriteHook(std::function<void(const QString&)> hook) { writeHook() = std::move(hook); }

// New bytes must be durable before the tree is swapped in; linked files already are.
// A few files are synced one by one; many (a first save with all its media) with one
// flush of the file system, which is far cheaper than thousands of fsync calls.
void FileWrapper::flushWritten(const QString& staging, const std::vector<QByteArray>& written)
{
    constexpr size_t syncOneByOne = 16;
    if (written.size() <= syncOneByOne) {
        for (const QByteArray& file : written) {
            const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
            const bool ok = fd >= 0 && ::fsync(fd) == 0;
            if (fd >= 0) ::close(fd);
            if (!ok) throw pathError(QStringLiteral("Cannot flush"), QFile::decodeName(file));
        }
        return;
    }
    const int fd = ::open(QFile::encodeName(staging).constData(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::syncfs(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!ok) throw pathError(QStringLiteral("Cannot flush"), staging);
}

void FileWrapper::writeRegularFile(const QString& path, std::vector<QByteArray>& written) const
{
    if (writeHook()) writeHook()(path);
    const QByteArray native = QFile::encodeName(path);
    // An unchanged file read from disk is linked, not copied: files are only ever
    // replaced, never changed in place, so sharing the inode is safe.
    if (mapping_ && mapping_->stillOnDisk() && ::link(mapping_->path.constData(), native.constData()) == 0) return;

    const char* data = mapping_ ? mapping_->data : contents_.constData();
    qint64 left = mapping_ ? mapping_->size : contents_.size();
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw pathError(QStringLiteral("Cannot write"), path);
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            auto err = pathError(QStringLiteral("Cannot write"), path);
            ::close(fd);
            throw err;
        }
        data += n;
        left -= n;
    }
    if (::close(fd) != 0) throw pathError(QStringLiteral("Cannot write"), path);
    written.push_back(native);
}

void FileWrapper::writeInto(const QString& path, std::vector<QByteArray>& written) const
{
    if (kind_ == Kind::Regular) {
        writeRegularFile(path, written);
        return;
    }
    if (!QDir().mkdir(path)) throw pathError(QStringLiteral("Cannot create folder"), path);
    for (const auto& [name, c] : children_) c->writeInto(path + QLatin1Char('/') + name, written);
    syncPath(path, true);   // the folder's entries, links included
}

void FileWrapper::write(const QString& path) const
{
    const QFileInfo info(path);
    const QString target = info.absoluteFilePath();
    const QString parent = info.absolutePath();
    if (kind_ == Kind::Regular && !info.isDir()) {
        if (writeHook()) writeHook()(target);
        writeFileAtomically(target, contents());
        return;
    }

    // Build the whole tree beside the target, then swap it in with one rename.
    QByteArray tempTemplate = QFile::encodeName(parent + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!mkdtemp(tempTemplate.data())) throw pathError(QStringLiteral("Cannot create a temporary folder beside"), target);
    const QString temp = QFile::decodeName(tempTemplate);
    const QString staging = temp + QStringLiteral("/new");
    try {
        std::vector<QByteArray> written;   // files whose bytes were written, not linked
        writeInto(staging, written);
        flushWritten(staging, written);
    } catch (...) {
        QDir(temp).removeRecursively();
        throw;
    }

    const QByteArray stagingPath = QFile::encodeName(staging);
    const QByteArray targetPath = QFile::encodeName(target);
    if (info.exists() || info.isSymLink()) {
        // Exchange atomically: readers see the old tree or the new one, never neither.
        if (::renameat2(AT_FDCWD, stagingPath.constData(), AT_FDCWD, targetPath.constData(), RENAME_EXCHANGE) != 0) {
            auto err = pathError(QStringLiteral("Cannot replace"), target);
            QDir(temp).removeRecursively();
            throw err;
        }
    } else if (::rename(stagingPath.constData(), targetPath.constData()) != 0) {
        auto err = pathError(QStringLiteral("Cannot create"), target);
        QDir(temp).removeRecursively();
        throw err;
    }
    syncPath(parent, true);
    // `staging` now holds the previous contents, if any.
    if (QFileInfo(staging).isDir()) QDir(staging).removeRecursively();
    else QFile::remove(staging);
    QDir().rmdir(temp);
}

} // namespace vantle
