#include "platform/core/FileWrapper.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/ParallelWork.h"
#include "platform/core/TemporarySibling.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <linux/fs.h>
#include <mutex>
#include <stdexcept>
#include <dirent.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vantle {

// A file as it was opened, with the identity of the file it came from so that a write
// can tell whether that file is still the same one. A small file's bytes are read at
// once; any other file stays open and is read with pread when its bytes are needed. It
// is never mapped: another program may truncate the file while the document is open,
// and a mapping would then turn the next read of the lost pages into SIGBUS, where a
// read through the descriptor finds the file shorter and says so. The descriptor keeps
// the file itself, however another program replaces or deletes it by name.
struct FileWrapper::FromDisk {
    QByteArray folder;   // the path of the folder holding the file
    QByteArray name;     // the file's name in it
    qint64 size = 0;
    std::optional<QByteArray> bytes;   // a small file, read at once
    int fd = -1;                       // any other file, open for reading
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec modified {};

    FromDisk() = default;
    FromDisk(const FromDisk&) = delete;
    FromDisk& operator=(const FromDisk&) = delete;
    ~FromDisk()
    {
        if (fd >= 0) ::close(fd);
    }

    QString path() const { return QFile::decodeName(folder + '/' + name); }

    // Whether `status` describes the very file that was read, unchanged.
    bool isFile(const struct stat& st) const
    {
        return S_ISREG(st.st_mode) && st.st_dev == device && st.st_ino == inode && st.st_size == size &&
               st.st_mtim.tv_sec == modified.tv_sec && st.st_mtim.tv_nsec == modified.tv_nsec;
    }

    // Throws unless the open file still holds what it held when it was opened.
    void checkUnchanged() const
    {
        struct stat st;
        if (::fstat(fd, &st) != 0) throw std::runtime_error(readError(std::strerror(errno)).toStdString());
        if (st.st_size < size) throw std::runtime_error(readError("it was cut short since it was opened").toStdString());
        if (!isFile(st)) throw std::runtime_error(readError("it was changed since it was opened").toStdString());
    }

    QString readError(const char* why) const
    {
        return QStringLiteral("Cannot read %1: %2").arg(path(), QString::fromLocal8Bit(why));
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

// Owns one descriptor.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

Descriptor openFolder(int parent, const char* name)
{
    return Descriptor(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// A folder's entries are durable only once the folder itself is synced; a failure there
// is a failed save like any other.
void syncFolder(int folder, const QString& path)
{
    if (::fsync(folder) != 0) throw pathError(QStringLiteral("Cannot flush"), path);
}

void syncFolder(const QString& path)
{
    const Descriptor folder(::open(QFile::encodeName(path).constData(), O_DIRECTORY | O_RDONLY | O_CLOEXEC));
    if (!folder) throw pathError(QStringLiteral("Cannot flush"), path);
    syncFolder(folder.get(), path);
}

bool writeAll(int fd, const char* data, qint64 left)
{
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

bool readAll(int fd, char* into, qint64 size)
{
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, into + got, size_t(size - got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += n;
    }
    return true;
}

// Files up to this size are compared with the file on disk to tell whether a write must
// replace it; bigger ones count as changed unless they are the very file read.
constexpr qint64 compareLimit = 64 * 1024 * 1024;
// Files up to this size are read when the tree is read: their bytes cost no more than
// keeping them open would, and a package of thousands of small pictures keeps no
// thousands of descriptors. Every bigger file stays open until its bytes are needed.
constexpr qint64 readAtOnceLimit = 64 * 1024;
// Bytes are compared and copied through memory in pieces of this size at most.
constexpr qint64 pieceSize = 1024 * 1024;

// Each file kept open holds a descriptor, so the process may have as many as the
// system lets it rather than the historical soft limit of 1024.
void allowAllDescriptors()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct rlimit limit;
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
    });
}

// Copies `size` bytes from the start of `from` to the descriptor `to`, file to file:
// a reflink where the file system has one, else copy_file_range, else pieces through a
// bounded buffer. Returns the bytes copied, fewer when `from` ended early; -1 on an error.
qint64 copyFileToFile(int from, int to, qint64 size)
{
    if (size > 0 && ::ioctl(to, FICLONE, from) == 0) {
        struct stat st;
        if (::fstat(to, &st) != 0) return -1;
        return std::min<qint64>(st.st_size, size);
    }
    loff_t in = 0;
    bool kernelCopies = true;
    while (in < size && kernelCopies) {
        const ssize_t n = ::copy_file_range(from, &in, to, nullptr, size_t(std::min<qint64>(size - in, 1 << 30)), 0);
        if (n > 0) continue;
        if (n == 0) return in;
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return -1;
        if (in > 0) return -1;   // a kernel that copied some but not the rest: give up rather than guess
        kernelCopies = false;
    }
    if (in >= size) return in;
    QByteArray buffer(qsizetype(std::min(pieceSize, size)), Qt::Uninitialized);
    while (in < size) {
        const ssize_t n = ::pread(from, buffer.data(), size_t(std::min<qint64>(buffer.size(), size - in)), in);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) return in;
        if (!writeAll(to, buffer.constData(), n)) return -1;
        in += n;
    }
    return in;
}
// Folders with at least this many entries are read by several threads: opening a file
// costs far more than reading a small one, and different files open in parallel.
constexpr size_t parallelReadThreshold = 64;

// The entries of a folder being read, links left out.
struct Entry {
    QByteArray name;
    std::shared_ptr<FileWrapper> wrapper;
    std::exception_ptr error;
};
} // namespace

// The folders the files to link come from, opened once for the whole write.
struct FileWrapper::WriteContext {
    std::map<QByteArray, Descriptor> sources;
    std::vector<QByteArray> written;   // files whose bytes were written, not linked

    int source(const QByteArray& folder)
    {
        auto it = sources.find(folder);
        if (it == sources.end())
            it = sources.emplace(folder, Descriptor(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))).first;
        return it->second.get();
    }
};

// The one file a write in place replaces.
struct FileWrapper::Replacement {
    Descriptor folder;
    QByteArray name;
    QString path;
    const FileWrapper* file = nullptr;
};

FileWrapper::~FileWrapper()
{
    // The files of a big folder (a package's media) are let go of side by side: closing a
    // document would otherwise spend much of its time here.
    if (children_.size() < parallel::threshold) return;
    std::vector<std::shared_ptr<FileWrapper>> released;
    released.reserve(children_.size());
    for (auto& entry : children_) released.push_back(std::move(entry.second));
    parallel::forEachIndex(released.size(), [&](size_t i) { released[i].reset(); });
}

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

std::shared_ptr<FileWrapper> FileWrapper::readEntry(int directory, const QByteArray& name, const QByteArray& fullPath,
                                                    bool followLink)
{
    // Inside a package links are never followed: nothing outside it is read as part of
    // it. The document itself may be opened through a link. Opening does not wait for a
    // writer when the entry is a pipe; it is refused below like any other special file.
    const int fd = ::openat(directory, name.constData(),
                            O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) throw pathError(QStringLiteral("Cannot read"), QFile::decodeName(fullPath));
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        auto err = pathError(QStringLiteral("Cannot read"), QFile::decodeName(fullPath));
        ::close(fd);
        throw err;
    }
    if (S_ISDIR(st.st_mode)) return readDirectory(fd, fullPath);
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw std::runtime_error(
            QStringLiteral("Cannot read %1: not a regular file").arg(QFile::decodeName(fullPath)).toStdString());
    }
    auto fromDisk = std::make_shared<FromDisk>();
    const qsizetype slash = fullPath.lastIndexOf('/');
    fromDisk->folder = slash > 0 ? fullPath.left(slash) : QByteArray(slash == 0 ? "/" : ".");
    fromDisk->name = fullPath.mid(slash + 1);
    fromDisk->size = st.st_size;
    fromDisk->device = st.st_dev;
    fromDisk->inode = st.st_ino;
    fromDisk->modified = st.st_mtim;
    if (st.st_size > readAtOnceLimit) {
        // Reading goes on through the descriptor; it must no longer be non-blocking.
        ::fcntl(fd, F_SETFL, 0);
        fromDisk->fd = fd;
    } else {
        QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
        errno = 0;
        if (!readAll(fd, bytes.data(), st.st_size)) {
            auto err = errno != 0 ? pathError(QStringLiteral("Cannot read"), QFile::decodeName(fullPath))
                                  : std::runtime_error(QStringLiteral("Cannot read %1: it became shorter while it was read")
                                                           .arg(QFile::decodeName(fullPath))
                                                           .toStdString());
            ::close(fd);
            throw err;
        }
        fromDisk->bytes = std::move(bytes);
        ::close(fd);
    }
    auto file = std::shared_ptr<FileWrapper>(new FileWrapper(Kind::Regular));
    file->fromDisk_ = std::move(fromDisk);
    return file;
}

std::shared_ptr<FileWrapper> FileWrapper::readDirectory(int fd, const QByteArray& fullPath)
{
    DIR* stream = ::fdopendir(fd);   // takes the descriptor
    if (!stream) {
        auto err = pathError(QStringLiteral("Cannot list"), QFile::decodeName(fullPath));
        ::close(fd);
        throw err;
    }
    std::vector<Entry> entries;
    while (const dirent* entry = ::readdir(stream)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        if (entry->d_type == DT_LNK) continue;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat cst;
            if (::fstatat(::dirfd(stream), entry->d_name, &cst, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(cst.st_mode)) continue;
        }
        entries.push_back(Entry{QByteArray(entry->d_name), nullptr, nullptr});
    }

    const int folder = ::dirfd(stream);
    auto readOne = [&](size_t i) {
        try {
            entries[i].wrapper = readEntry(folder, entries[i].name, fullPath + '/' + entries[i].name);
        } catch (...) {
            entries[i].error = std::current_exception();
        }
    };
    if (entries.size() >= parallelReadThreshold) {
        parallel::forEachChunk(entries.size(), readOne);
    } else {
        for (size_t i = 0; i < entries.size(); ++i) readOne(i);
    }
    ::closedir(stream);

    auto dir = FileWrapper::directory();
    for (Entry& entry : entries) {
        if (entry.error) std::rethrow_exception(entry.error);
        dir->children_[QFile::decodeName(entry.name)] = std::move(entry.wrapper);
    }
    return dir;
}

std::shared_ptr<FileWrapper> FileWrapper::read(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) throw std::runtime_error(QStringLiteral("No such file: %1").arg(path).toStdString());
    allowAllDescriptors();
    const QByteArray native = QFile::encodeName(info.absoluteFilePath());
    return readEntry(AT_FDCWD, native, native, true);
}

QByteArray FileWrapper::readContents() const
{
    if (!fromDisk_) return contents_;
    if (fromDisk_->bytes) return *fromDisk_->bytes;
    fromDisk_->checkUnchanged();
    QByteArray bytes(qsizetype(fromDisk_->size), Qt::Uninitialized);
    qint64 got = 0;
    while (got < fromDisk_->size) {
        const ssize_t n = ::pread(fromDisk_->fd, bytes.data() + got, size_t(fromDisk_->size - got), got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error(fromDisk_->readError(std::strerror(errno)).toStdString());
        if (n == 0) throw std::runtime_error(fromDisk_->readError("it was cut short since it was opened").toStdString());
        got += n;
    }
    fromDisk_->checkUnchanged();   // nobody wrote over it while it was read
    return bytes;
}

QByteArray FileWrapper::contents() const
{
    try {
        return readContents();
    } catch (const std::exception& e) {
        logLine(QString::fromUtf8(e.what()));
        return {};
    }
}

void FileWrapper::readRange(qint64 offset, char* into, qint64 size) const
{
    if (!fromDisk_ || fromDisk_->bytes) {
        const QByteArray& bytes = fromDisk_ ? *fromDisk_->bytes : contents_;
        std::memcpy(into, bytes.constData() + offset, size_t(size));
        return;
    }
    for (qint64 got = 0; got < size;) {
        const ssize_t n = ::pread(fromDisk_->fd, into + got, size_t(size - got), offset + got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error(fromDisk_->readError(std::strerror(errno)).toStdString());
        if (n == 0) throw std::runtime_error(fromDisk_->readError("it was cut short since it was opened").toStdString());
        got += n;
    }
}

bool FileWrapper::sameContents(const FileWrapper& a, const FileWrapper& b, const std::function<bool(qint64)>& compared)
{
    if (!a.isRegularFile() || !b.isRegularFile() || a.size() != b.size()) return false;
    if (a.fromDisk_ && a.fromDisk_ == b.fromDisk_) return true;
    const qint64 size = a.size();
    try {
        for (const FileWrapper* side : {&a, &b})
            if (side->fromDisk_ && !side->fromDisk_->bytes) side->fromDisk_->checkUnchanged();
        const qint64 piece = std::min(pieceSize, size);
        QByteArray mine(qsizetype(piece), Qt::Uninitialized);
        QByteArray theirs(qsizetype(piece), Qt::Uninitialized);
        for (qint64 at = 0; at < size; at += piece) {
            const qint64 n = std::min(piece, size - at);
            a.readRange(at, mine.data(), n);
            b.readRange(at, theirs.data(), n);
            if (std::memcmp(mine.constData(), theirs.constData(), size_t(n)) != 0) return false;
            if (compared && !compared(at + n)) return false;
        }
        for (const FileWrapper* side : {&a, &b})
            if (side->fromDisk_ && !side->fromDisk_->bytes) side->fromDisk_->checkUnchanged();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void FileWrapper::copyContents(int to, const QString& path) const
{
    if (!fromDisk_ || fromDisk_->bytes) {
        const QByteArray& bytes = fromDisk_ ? *fromDisk_->bytes : contents_;
        if (!writeAll(to, bytes.constData(), bytes.size())) throw pathError(QStringLiteral("Cannot write"), path);
        return;
    }
    fromDisk_->checkUnchanged();
    const qint64 copied = copyFileToFile(fromDisk_->fd, to, fromDisk_->size);
    if (copied < 0) throw pathError(QStringLiteral("Cannot write"), path);
    if (copied < fromDisk_->size)
        throw std::runtime_error(fromDisk_->readError("it was cut short since it was opened").toStdString());
    // Nobody wrote over it while it was copied.
    fromDisk_->checkUnchanged();
}

qint64 FileWrapper::size() const { return fromDisk_ ? fromDisk_->size : contents_.size(); }

void FileWrapper::setContents(QByteArray contents)
{
    fromDisk_.reset();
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
    copy->fromDisk_ = fromDisk_;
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

void FileWrapper::writeRegularFile(int parent, const QByteArray& name, const QString& path, WriteContext& context) const
{
    if (writeHook()) writeHook()(path);
    if (fromDisk_ && linkFromDisk(parent, name, context)) return;

    Descriptor fd(::openat(parent, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd) throw pathError(QStringLiteral("Cannot write"), path);
    copyContents(fd.get(), path);
    if (::close(fd.release()) != 0) throw pathError(QStringLiteral("Cannot write"), path);
    context.written.push_back(QFile::encodeName(path));
}

// An unchanged file read from disk is linked, not copied: files are only ever replaced,
// never changed in place, so sharing the inode is safe. The file is linked by its name
// when that still names it, else through its open descriptor while some folder still
// holds it. Each link is checked afterwards, so a file replaced or changed since it was
// read is never taken for it.
bool FileWrapper::linkFromDisk(int parent, const QByteArray& name, WriteContext& context) const
{
    const auto linkedIsTheFile = [&] {
        struct stat st;
        if (::fstatat(parent, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && fromDisk_->isFile(st)) return true;
        ::unlinkat(parent, name.constData(), 0);
        return false;
    };
    const int source = context.source(fromDisk_->folder);
    if (source >= 0 && ::linkat(source, fromDisk_->name.constData(), parent, name.constData(), 0) == 0 && linkedIsTheFile())
        return true;
    if (fromDisk_->fd < 0) return false;
    const QByteArray open = "/proc/self/fd/" + QByteArray::number(fromDisk_->fd);
    return ::linkat(AT_FDCWD, open.constData(), parent, name.constData(), AT_SYMLINK_FOLLOW) == 0 && linkedIsTheFile();
}

void FileWrapper::writeInto(int parent, const QByteArray& name, const QString& path, WriteContext& context) const
{
    if (kind_ == Kind::Regular) {
        writeRegularFile(parent, name, path, context);
        return;
    }
    if (::mkdirat(parent, name.constData(), 0777) != 0) throw pathError(QStringLiteral("Cannot create folder"), path);
    const Descriptor folder = openFolder(parent, name.constData());
    if (!folder) throw pathError(QStringLiteral("Cannot create folder"), path);
    for (const auto& [childName, c] : children_)
        c->writeInto(folder.get(), QFile::encodeName(childName), path + QLatin1Char('/') + childName, context);
    syncFolder(folder.get(), path);   // the folder's entries, links included
}

// Whether the file at `name` in `folder`, described by `status`, holds these bytes.
bool FileWrapper::sameAsOnDisk(int folder, const QByteArray& name, const struct stat& status) const
{
    if (!S_ISREG(status.st_mode)) return false;
    if (fromDisk_ && fromDisk_->isFile(status)) return true;
    if (status.st_size != size() || size() > compareLimit) return false;
    if (size() == 0) return true;
    const Descriptor fd(::openat(folder, name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!fd) return false;
    const qint64 piece = std::min(pieceSize, size());
    QByteArray onDisk(qsizetype(piece), Qt::Uninitialized);
    QByteArray mine(qsizetype(piece), Qt::Uninitialized);
    try {
        // A file of ours changed since it was opened holds nothing to compare: the write
        // then says what became of it.
        if (fromDisk_ && !fromDisk_->bytes) fromDisk_->checkUnchanged();
        for (qint64 at = 0; at < size(); at += piece) {
            const qint64 n = std::min(piece, size() - at);
            readRange(at, mine.data(), n);
            if (!readAll(fd.get(), onDisk.data(), n) || std::memcmp(onDisk.constData(), mine.constData(), size_t(n)) != 0)
                return false;
        }
    } catch (const std::exception&) {
        return false;   // ours cannot be read whole: the write says why
    }
    return true;
}

// Compares this folder with the folder on disk. Returns false when they differ in their
// entries or in more than one file; the one differing file goes to `changed`.
bool FileWrapper::matchesOnDisk(int folder, const QString& path, std::optional<Replacement>& changed) const
{
    {
        Descriptor listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        DIR* stream = listing ? ::fdopendir(listing.get()) : nullptr;
        if (!stream) return false;
        listing.release();
        size_t count = 0;
        while (const dirent* entry = ::readdir(stream))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) ++count;
        ::closedir(stream);
        if (count != children_.size()) return false;
    }
    // Each file is looked up (and a small changed one compared) on its own, side by side
    // for a big folder; the answers are then taken in name order.
    struct Child {
        const QString* name;
        const FileWrapper* wrapper;
        QByteArray nativeName;
        struct stat status {};
        bool found = false;
        bool same = false;
    };
    std::vector<Child> entries;
    entries.reserve(children_.size());
    for (const auto& [childName, c] : children_) entries.push_back(Child{&childName, c.get(), QFile::encodeName(childName)});
    auto look = [&](size_t i) {
        Child& child = entries[i];
        child.found = ::fstatat(folder, child.nativeName.constData(), &child.status, AT_SYMLINK_NOFOLLOW) == 0;
        if (child.found && !child.wrapper->isDirectory())
            child.same = child.wrapper->sameAsOnDisk(folder, child.nativeName, child.status);
    };
    parallel::forEachIndex(entries.size(), look, 8);

    for (const Child& child : entries) {
        // Made only when needed: most of a package's thousands of files are unchanged.
        const auto childPath = [&] { return path + QLatin1Char('/') + *child.name; };
        if (!child.found) return false;
        if (child.wrapper->isDirectory()) {
            if (!S_ISDIR(child.status.st_mode)) return false;
            const Descriptor sub = openFolder(folder, child.nativeName.constData());
            if (!sub || !child.wrapper->matchesOnDisk(sub.get(), childPath(), changed)) return false;
            continue;
        }
        if (child.same) continue;
        if (changed || !S_ISREG(child.status.st_mode)) return false;
        changed = Replacement{Descriptor(::fcntl(folder, F_DUPFD_CLOEXEC, 0)), child.nativeName, childPath(), child.wrapper};
        if (!changed->folder) return false;
    }
    return true;
}

void FileWrapper::announceFiles(const QString& path) const
{
    if (kind_ == Kind::Regular) {
        writeHook()(path);
        return;
    }
    for (const auto& [childName, c] : children_) c->announceFiles(path + QLatin1Char('/') + childName);
}

// Brings the package at `target` up to date by replacing its one changed file, when it
// already holds this tree but for that file. Returns false, having changed nothing, when
// it does not; the caller then writes the whole tree.
bool FileWrapper::updateInPlace(const QString& target) const
{
    const Descriptor root(::open(QFile::encodeName(target).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!root) return false;
    std::optional<Replacement> changed;
    if (!matchesOnDisk(root.get(), target, changed)) return false;
    // Every file of the tree is offered to the hook, as a whole write would.
    if (writeHook()) announceFiles(target);
    if (!changed) {
        // Nothing to write, but what a killed save left beside the package still goes.
        TemporarySibling::removeStale(target);
        return true;
    }

    // The new file is made beside the package, like a whole new tree, so a crash leaves
    // nothing stray inside it; it is durable before it replaces the old one.
    TemporarySibling temp(target, TemporarySibling::Kind::File);
    const FileWrapper& file = *changed->file;
    file.copyContents(temp.descriptor(), changed->path);
    if (::fsync(temp.descriptor()) != 0) throw pathError(QStringLiteral("Cannot write"), changed->path);
    if (::renameat(AT_FDCWD, temp.path().constData(), changed->folder.get(), changed->name.constData()) != 0)
        throw pathError(QStringLiteral("Cannot replace"), changed->path);
    temp.renamedAway();
    syncFolder(changed->folder.get(), QFileInfo(changed->path).absolutePath());
    return true;
}

void FileWrapper::write(const QString& path) const
{
    const QFileInfo info(path);
    const QString target = info.absoluteFilePath();
    const QString parent = info.absolutePath();
    if (kind_ == Kind::Regular && !info.isDir()) {
        if (writeHook()) writeHook()(target);
        if (!fromDisk_ || fromDisk_->bytes) {
            writeFileAtomically(target, fromDisk_ ? *fromDisk_->bytes : contents_);
            return;
        }
        // Copied file to file beside the target, durable before it replaces it.
        TemporarySibling temp(target, TemporarySibling::Kind::File);
        copyContents(temp.descriptor(), target);
        if (::fsync(temp.descriptor()) != 0) throw pathError(QStringLiteral("Cannot write"), target);
        if (::rename(temp.path().constData(), QFile::encodeName(target).constData()) != 0)
            throw pathError(QStringLiteral("Cannot replace"), target);
        temp.renamedAway();
        syncFolder(parent);
        return;
    }
    if (kind_ == Kind::Directory && updateInPlace(target)) return;

    // Build the whole tree beside the target, then swap it in with one rename.
    TemporarySibling temp(target, TemporarySibling::Kind::Folder);
    const QString staging = QFile::decodeName(temp.path()) + QStringLiteral("/new");
    WriteContext context;
    writeInto(temp.descriptor(), QByteArrayLiteral("new"), staging, context);
    flushWritten(staging, context.written);
    // The temporary folder's entry for the new tree must be durable before the swap, or
    // a crash right after it could leave the package's name on an empty folder.
    syncFolder(temp.descriptor(), QFile::decodeName(temp.path()));

    const QByteArray stagingPath = QFile::encodeName(staging);
    const QByteArray targetPath = QFile::encodeName(target);
    if (info.exists() || info.isSymLink()) {
        // Exchange atomically: readers see the old tree or the new one, never neither.
        if (::renameat2(AT_FDCWD, stagingPath.constData(), AT_FDCWD, targetPath.constData(), RENAME_EXCHANGE) != 0)
            throw pathError(QStringLiteral("Cannot replace"), target);
        try {
            syncFolder(parent);
        } catch (...) {
            // The swap may not last: the old tree goes back rather than being thrown
            // away while the new one is not yet safe. The temporary folder goes either way.
            ::renameat2(AT_FDCWD, stagingPath.constData(), AT_FDCWD, targetPath.constData(), RENAME_EXCHANGE);
            throw;
        }
    } else {
        if (::rename(stagingPath.constData(), targetPath.constData()) != 0)
            throw pathError(QStringLiteral("Cannot create"), target);
        syncFolder(parent);
    }
    // The temporary folder now holds the previous contents, if any, and goes with `temp`.
}

} // namespace vantle
