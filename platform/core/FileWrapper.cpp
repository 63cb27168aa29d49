#include "platform/core/FileWrapper.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/ParallelWork.h"
#include "platform/core/TemporarySibling.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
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

namespace {
// A file read from disk that can no longer give the bytes it held when it was opened:
// it was cut short, changed or replaced since. A folder's write goes on without it.
struct SourceChanged : std::runtime_error {
    using std::runtime_error::runtime_error;
};
} // namespace

// A file as it was opened, with the identity of the file it came from so that a write
// can tell whether that file is still the same one. A small file's bytes are read at
// once, or (once a tree's read has read enough) by its name when first asked for; any
// other file stays open and is read with pread when its bytes are needed. It is never
// mapped: another program may truncate the file while the document is open, and a
// mapping would then turn the next read of the lost pages into SIGBUS, where a read
// through the descriptor finds the file shorter and says so. The descriptor keeps the
// file itself, however another program replaces or deletes it by name.
struct FileWrapper::FromDisk {
    QByteArray folder;   // the path of the folder holding the file
    QByteArray name;     // the file's name in it
    qint64 size = 0;
    std::optional<QByteArray> bytes;   // a small file, read at once
    int fd = -1;                       // any bigger file, open for reading
    bool packageMember = false;        // a document package's own file, which a package write may link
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
        if (::fstat(fd, &st) != 0) throw SourceChanged(readError(std::strerror(errno)).toStdString());
        if (st.st_size < size) throw SourceChanged(readError("it was cut short since it was opened").toStdString());
        if (!isFile(st)) throw SourceChanged(readError("it was changed since it was opened").toStdString());
    }

    // The bytes of a small file, read now by name if the tree's read left them; none for a
    // file kept open. Throws SourceChanged when the file by that name is no longer the one.
    const QByteArray* inMemory() const;

    QString readError(const char* why) const
    {
        return QStringLiteral("Cannot read %1: %2").arg(path(), QString::fromLocal8Bit(why));
    }

private:
    mutable std::once_flag loadOnce_;
    mutable std::optional<QByteArray> loaded_;
    mutable QString loadError_;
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

// The entries of a folder being read: files and folders.
struct Entry {
    QByteArray name;
    std::shared_ptr<FileWrapper> wrapper;
    std::exception_ptr error;
};

// Why an entry that is neither a regular file nor a folder is left out of a read.
QString notAFileOrFolder(mode_t mode)
{
    if (S_ISLNK(mode)) return QStringLiteral("it is a link");
    if (S_ISFIFO(mode)) return QStringLiteral("it is a pipe");
    if (S_ISSOCK(mode)) return QStringLiteral("it is a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("it is a device");
    return QStringLiteral("it is neither a file nor a folder");
}

// The file type a directory entry names, as st_mode bits; 0 when the entry gives none.
mode_t entryType(unsigned char type)
{
    switch (type) {
    case DT_REG: return S_IFREG;
    case DT_DIR: return S_IFDIR;
    case DT_LNK: return S_IFLNK;
    case DT_FIFO: return S_IFIFO;
    case DT_SOCK: return S_IFSOCK;
    case DT_CHR: return S_IFCHR;
    case DT_BLK: return S_IFBLK;
    default: return 0;
    }
}

// Splits a path inside a tree into its folder and its name.
std::pair<QString, QString> splitMember(const QString& relative)
{
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return {QString(), relative};
    return {relative.left(slash), relative.mid(slash + 1)};
}

// Links the regular file at `relative` in the package open as `previous` to `name` in
// `parent`, so that a file that cannot be written anew keeps what the package held. One
// that has another name besides is copied instead, and true returned: its bytes are new
// and must be flushed like any written file's.
bool keepPrevious(int previous, const QString& relative, int parent, const QByteArray& name)
{
    if (previous < 0) return false;
    const auto [folderPath, file] = splitMember(relative);
    Descriptor folder(::fcntl(previous, F_DUPFD_CLOEXEC, 0));
    if (!folderPath.isEmpty()) {
        for (const QString& part : folderPath.split(QLatin1Char('/'))) {
            if (!folder) return false;
            folder = openFolder(folder.get(), QFile::encodeName(part).constData());
        }
    }
    if (!folder) return false;
    const QByteArray fileName = QFile::encodeName(file);
    const Descriptor from(::openat(folder.get(), fileName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!from || ::fstat(from.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (st.st_nlink <= 1) {
        ::linkat(folder.get(), fileName.constData(), parent, name.constData(), 0);
        return false;
    }
    const Descriptor to(::openat(parent, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (to && copyFileToFile(from.get(), to.get(), st.st_size) == st.st_size) return true;
    if (to) ::unlinkat(parent, name.constData(), 0);
    return false;
}

// A regular file a write put in place (or found in place) of the tree's file: once the
// package is in place the tree's file is pointed at it.
struct Placed {
    FileWrapper* file;
    QString relative;   // its path inside the package
    struct stat status;
};
} // namespace

// What one read of a tree has taken so far, shared by the threads reading it.
struct FileWrapper::ReadContext {
    ReadLimits limits;
    bool packageMembers = false;
    std::atomic<qint64> entries{0};
    std::atomic<qint64> bytesLeft{0};
    std::mutex mutex;
    QStringList skipped;

    void skip(const QByteArray& fullPath, const QString& why)
    {
        const std::lock_guard lock(mutex);
        skipped.push_back(QStringLiteral("%1 was left out: %2").arg(QFile::decodeName(fullPath), why));
    }
    // Whether `size` more bytes may be read with the tree.
    bool takeBytes(qint64 size)
    {
        qint64 left = bytesLeft.load();
        while (left >= size)
            if (bytesLeft.compare_exchange_weak(left, left - size)) return true;
        return false;
    }
};

// The folders the files to link come from, opened once for the whole write, and what
// became of the tree's files.
struct FileWrapper::WriteContext {
    std::map<QByteArray, Descriptor> sources;
    std::vector<QByteArray> written;   // files whose bytes were written, not linked
    qsizetype rootLength = 0;          // the length of the written tree's own path
    Descriptor previous;               // the package being replaced, if any
    std::vector<Placed> placed;
    QStringList unsaved;               // files that could not be written, and why

    int source(const QByteArray& folder)
    {
        auto it = sources.find(folder);
        if (it == sources.end())
            it = sources.emplace(folder, Descriptor(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))).first;
        return it->second.get();
    }
    QString relative(const QString& path) const { return path.mid(rootLength + 1); }
    void place(FileWrapper* file, const QString& path, int folder, const QByteArray& name)
    {
        Placed p{file, relative(path), {}};
        if (::fstatat(folder, name.constData(), &p.status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(p.status.st_mode))
            placed.push_back(std::move(p));
    }
};

// The one file a write in place replaces.
struct FileWrapper::Replacement {
    Descriptor folder;
    QByteArray name;
    QString path;
    FileWrapper* file = nullptr;
};

const QByteArray* FileWrapper::FromDisk::inMemory() const
{
    if (fd >= 0) return nullptr;
    if (bytes) return &*bytes;
    std::call_once(loadOnce_, [this] {
        const Descriptor file(::open((folder + '/' + name).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat st;
        if (!file || ::fstat(file.get(), &st) != 0) {
            loadError_ = readError(std::strerror(errno));
            return;
        }
        QByteArray read(qsizetype(size), Qt::Uninitialized);
        if (!isFile(st) || !readAll(file.get(), read.data(), size) || ::fstat(file.get(), &st) != 0 || !isFile(st)) {
            loadError_ = readError("it was changed since it was opened");
            return;
        }
        loaded_ = std::move(read);
    });
    if (!loaded_) throw SourceChanged(loadError_.toStdString());
    return &*loaded_;
}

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

std::shared_ptr<FileWrapper> FileWrapper::fromOpenFile(int fd, const struct stat& st, const QByteArray& fullPath,
                                                       bool packageMember, bool readNow)
{
    auto fromDisk = std::make_shared<FromDisk>();
    const qsizetype slash = fullPath.lastIndexOf('/');
    fromDisk->folder = slash > 0 ? fullPath.left(slash) : QByteArray(slash == 0 ? "/" : ".");
    fromDisk->name = fullPath.mid(slash + 1);
    fromDisk->size = st.st_size;
    fromDisk->device = st.st_dev;
    fromDisk->inode = st.st_ino;
    fromDisk->modified = st.st_mtim;
    // A member that has another name besides (an earlier version linked imported media to
    // the user's own files) is copied by the next save, not linked, and so becomes the
    // package's own: a change made through that other name no longer reaches the document.
    fromDisk->packageMember = packageMember && st.st_nlink <= 1;
    if (st.st_size > readAtOnceLimit) {
        // Reading goes on through the descriptor; it must no longer be non-blocking.
        ::fcntl(fd, F_SETFL, 0);
        fromDisk->fd = fd;
    } else if (readNow) {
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
    } else {
        ::close(fd);   // read by its name when asked for
    }
    auto file = std::shared_ptr<FileWrapper>(new FileWrapper(Kind::Regular));
    file->fromDisk_ = std::move(fromDisk);
    return file;
}

std::shared_ptr<FileWrapper> FileWrapper::readEntry(int directory, const QByteArray& name, const QByteArray& fullPath,
                                                    ReadContext& context, int depth, bool followLink)
{
    // Inside a package links are never followed: nothing outside it is read as part of
    // it. The document itself may be opened through a link. Opening does not wait for a
    // writer when the entry is a pipe that took the place of a listed file.
    const int fd = ::openat(directory, name.constData(),
                            O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        if (!followLink && (errno == ELOOP || errno == ENXIO)) {
            // Turned into a link or a socket since the folder was listed.
            context.skip(fullPath, notAFileOrFolder(errno == ELOOP ? S_IFLNK : S_IFSOCK));
            return nullptr;
        }
        throw pathError(QStringLiteral("Cannot read"), QFile::decodeName(fullPath));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        auto err = pathError(QStringLiteral("Cannot read"), QFile::decodeName(fullPath));
        ::close(fd);
        throw err;
    }
    if (S_ISDIR(st.st_mode)) {
        if (depth > context.limits.folderDepth) {
            ::close(fd);
            context.skip(fullPath, QStringLiteral("folders are nested deeper than %1").arg(context.limits.folderDepth));
            return nullptr;
        }
        return readDirectory(fd, fullPath, context, depth);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (followLink)
            throw std::runtime_error(
                QStringLiteral("Cannot read %1: not a regular file").arg(QFile::decodeName(fullPath)).toStdString());
        context.skip(fullPath, notAFileOrFolder(st.st_mode));
        return nullptr;
    }
    const bool readNow = st.st_size <= readAtOnceLimit && context.takeBytes(st.st_size);
    return fromOpenFile(fd, st, fullPath, context.packageMembers, readNow);
}

std::shared_ptr<FileWrapper> FileWrapper::readDirectory(int fd, const QByteArray& fullPath, ReadContext& context, int depth)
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
        if (++context.entries > context.limits.entries) {
            ::closedir(stream);
            throw std::runtime_error(QStringLiteral("Cannot read %1: it holds more than %2 files and folders")
                                         .arg(QFile::decodeName(fullPath))
                                         .arg(context.limits.entries)
                                         .toStdString());
        }
        mode_t type = entryType(entry->d_type);
        if (type == 0) {
            struct stat cst;
            if (::fstatat(::dirfd(stream), entry->d_name, &cst, AT_SYMLINK_NOFOLLOW) != 0) continue;   // gone
            type = cst.st_mode & S_IFMT;
        }
        // Nothing but files and folders is opened: a device or a pipe might answer an open.
        if (!S_ISREG(type) && !S_ISDIR(type)) {
            context.skip(fullPath + '/' + entry->d_name, notAFileOrFolder(type));
            continue;
        }
        entries.push_back(Entry{QByteArray(entry->d_name), nullptr, nullptr});
    }

    const int folder = ::dirfd(stream);
    auto readOne = [&](size_t i) {
        try {
            entries[i].wrapper = readEntry(folder, entries[i].name, fullPath + '/' + entries[i].name, context, depth + 1);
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
        if (entry.wrapper) dir->children_[QFile::decodeName(entry.name)] = std::move(entry.wrapper);
    }
    return dir;
}

std::shared_ptr<FileWrapper> FileWrapper::readTree(const QString& path, QStringList* skipped, const ReadLimits& limits,
                                                   bool packageMembers)
{
    const QFileInfo info(path);
    if (!info.exists()) throw std::runtime_error(QStringLiteral("No such file: %1").arg(path).toStdString());
    allowAllDescriptors();
    ReadContext context;
    context.limits = limits;
    context.packageMembers = packageMembers;
    context.bytesLeft = limits.bytesAtOnce;
    const QByteArray native = QFile::encodeName(info.absoluteFilePath());
    auto tree = readEntry(AT_FDCWD, native, native, context, 0, true);
    if (!tree) throw std::runtime_error(QStringLiteral("Cannot read %1").arg(path).toStdString());
    if (skipped) {
        context.skipped.sort();
        *skipped += context.skipped;
    }
    return tree;
}

std::shared_ptr<FileWrapper> FileWrapper::read(const QString& path, QStringList* skipped)
{
    return readTree(path, skipped, ReadLimits(), false);
}

std::shared_ptr<FileWrapper> FileWrapper::read(const QString& path, QStringList* skipped, const ReadLimits& limits)
{
    return readTree(path, skipped, limits, false);
}

std::shared_ptr<FileWrapper> FileWrapper::readPackage(const QString& path, QStringList* skipped)
{
    return readTree(path, skipped, ReadLimits(), true);
}

std::shared_ptr<FileWrapper> FileWrapper::readPackage(const QString& path, QStringList* skipped, const ReadLimits& limits)
{
    return readTree(path, skipped, limits, true);
}

std::shared_ptr<FileWrapper> FileWrapper::readMembers(const QString& path, const std::vector<QStringList>& members,
                                                      QStringList* skipped)
{
    const QByteArray native = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const Descriptor root(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
    if (!root) throw pathError(QStringLiteral("Cannot read"), path);
    const auto leftOut = [&](const QByteArray& at, const QString& why) {
        if (skipped) skipped->push_back(QStringLiteral("%1 was left out: %2").arg(QFile::decodeName(at), why));
    };
    auto tree = directory();
    for (const QStringList& member : members) {
        if (member.isEmpty() || !std::all_of(member.begin(), member.end(), isSafeName)) continue;
        Descriptor folder(::fcntl(root.get(), F_DUPFD_CLOEXEC, 0));
        FileWrapper* into = tree.get();
        QByteArray at = native;
        for (qsizetype i = 0; folder && i < member.size(); ++i) {
            const QByteArray name = QFile::encodeName(member[i]);
            at += '/' + name;
            struct stat st;
            if (::fstatat(folder.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT) leftOut(at, QString::fromLocal8Bit(std::strerror(errno)));
                break;
            }
            if (i + 1 < member.size()) {
                // A folder on the way.
                if (!S_ISDIR(st.st_mode)) {
                    leftOut(at, S_ISREG(st.st_mode) ? QStringLiteral("it is not a folder") : notAFileOrFolder(st.st_mode));
                    break;
                }
                folder = openFolder(folder.get(), name.constData());
                if (!folder) {
                    leftOut(at, QString::fromLocal8Bit(std::strerror(errno)));
                    break;
                }
                auto next = into->child(member[i]);
                if (!next || !next->isDirectory()) {
                    next = directory();
                    into->children_[member[i]] = next;
                }
                into = next.get();
                continue;
            }
            if (!S_ISREG(st.st_mode)) {
                leftOut(at, S_ISDIR(st.st_mode) ? QStringLiteral("it is a folder") : notAFileOrFolder(st.st_mode));
                break;
            }
            const int fd = ::openat(folder.get(), name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
            struct stat opened;
            if (fd < 0 || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
                leftOut(at, fd < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : notAFileOrFolder(opened.st_mode));
                if (fd >= 0) ::close(fd);
                break;
            }
            try {
                into->children_[member[i]] = fromOpenFile(fd, opened, at, true, true);
            } catch (const std::exception& e) {
                leftOut(at, QString::fromUtf8(e.what()));
            }
        }
    }
    return tree;
}

QByteArray FileWrapper::readContents() const
{
    if (!fromDisk_) return contents_;
    if (const QByteArray* bytes = fromDisk_->inMemory()) return *bytes;
    fromDisk_->checkUnchanged();
    QByteArray bytes(qsizetype(fromDisk_->size), Qt::Uninitialized);
    qint64 got = 0;
    while (got < fromDisk_->size) {
        const ssize_t n = ::pread(fromDisk_->fd, bytes.data() + got, size_t(fromDisk_->size - got), got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw SourceChanged(fromDisk_->readError(std::strerror(errno)).toStdString());
        if (n == 0) throw SourceChanged(fromDisk_->readError("it was cut short since it was opened").toStdString());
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
    if (const QByteArray* bytes = fromDisk_ ? fromDisk_->inMemory() : &contents_) {
        std::memcpy(into, bytes->constData() + offset, size_t(size));
        return;
    }
    for (qint64 got = 0; got < size;) {
        const ssize_t n = ::pread(fromDisk_->fd, into + got, size_t(size - got), offset + got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw SourceChanged(fromDisk_->readError(std::strerror(errno)).toStdString());
        if (n == 0) throw SourceChanged(fromDisk_->readError("it was cut short since it was opened").toStdString());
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
            if (side->fromDisk_ && side->fromDisk_->fd >= 0) side->fromDisk_->checkUnchanged();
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
            if (side->fromDisk_ && side->fromDisk_->fd >= 0) side->fromDisk_->checkUnchanged();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void FileWrapper::copyContents(int to, const QString& path) const
{
    if (const QByteArray* bytes = fromDisk_ ? fromDisk_->inMemory() : &contents_) {
        if (!writeAll(to, bytes->constData(), bytes->size())) throw pathError(QStringLiteral("Cannot write"), path);
        return;
    }
    fromDisk_->checkUnchanged();
    const qint64 copied = copyFileToFile(fromDisk_->fd, to, fromDisk_->size);
    if (copied < 0) throw pathError(QStringLiteral("Cannot write"), path);
    if (copied < fromDisk_->size)
        throw SourceChanged(fromDisk_->readError("it was cut short since it was opened").toStdString());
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

bool FileWrapper::writeRegularFile(int parent, const QByteArray& name, const QString& path, WriteContext& context) const
{
    if (writeHook()) writeHook()(path);
    if (fromDisk_ && fromDisk_->packageMember && linkFromDisk(parent, name, context)) return true;

    Descriptor fd(::openat(parent, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd) throw pathError(QStringLiteral("Cannot write"), path);
    try {
        copyContents(fd.get(), path);
    } catch (const SourceChanged& e) {
        // The rest of the package is still written; this file keeps what it held there.
        fd = Descriptor();
        ::unlinkat(parent, name.constData(), 0);
        if (keepPrevious(context.previous.get(), context.relative(path), parent, name))
            context.written.push_back(QFile::encodeName(path));
        context.unsaved.push_back(QStringLiteral("\"%1\" (%2)").arg(context.relative(path), QString::fromUtf8(e.what())));
        return false;
    }
    if (::close(fd.release()) != 0) throw pathError(QStringLiteral("Cannot write"), path);
    context.written.push_back(QFile::encodeName(path));
    return true;
}

// An unchanged file of a document package is linked, not copied: a package's files are
// only ever replaced, never changed in place, so sharing the inode is safe. A file from
// anywhere else is never linked, since its owner may well change it in place. The file
// is linked by its name when that still names it, else through its open descriptor
// while some folder still holds it. Each link is checked afterwards, so a file replaced
// or changed since it was read is never taken for it.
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
    for (const auto& [childName, c] : children_) {
        const QByteArray childNative = QFile::encodeName(childName);
        const QString childPath = path + QLatin1Char('/') + childName;
        if (!c->isRegularFile()) {
            c->writeInto(folder.get(), childNative, childPath, context);
        } else if (c->writeRegularFile(folder.get(), childNative, childPath, context) && c->fromDisk_) {
            context.place(c.get(), childPath, folder.get(), childNative);
        }
    }
    syncFolder(folder.get(), path);   // the folder's entries, links included
}

// Whether the file at `name` in `folder`, described by `status`, holds these bytes.
bool FileWrapper::sameAsOnDisk(int folder, const QByteArray& name, const struct stat& status) const
{
    if (!S_ISREG(status.st_mode)) return false;
    // A file with another name besides stays only when it is a member this program linked
    // (as a package saved elsewhere shares its files with the one it was saved from): any
    // other is written anew, so that no file outside the package's own versions shares it.
    if (status.st_nlink > 1 && !(fromDisk_ && fromDisk_->packageMember && fromDisk_->isFile(status))) return false;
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
        if (fromDisk_ && fromDisk_->fd >= 0) fromDisk_->checkUnchanged();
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
// entries or in more than one file; the one differing file goes to `changed`, the files
// found the same to the context's placed files.
bool FileWrapper::matchesOnDisk(int folder, const QString& path, std::optional<Replacement>& changed,
                                WriteContext& context) const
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
        FileWrapper* wrapper;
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
            if (!sub || !child.wrapper->matchesOnDisk(sub.get(), childPath(), changed, context)) return false;
            continue;
        }
        if (child.same) {
            if (child.wrapper->fromDisk_) context.placed.push_back(Placed{child.wrapper, context.relative(childPath()), child.status});
            continue;
        }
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
bool FileWrapper::updateInPlace(const QString& target, WriteContext& context) const
{
    const Descriptor root(::open(QFile::encodeName(target).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!root) return false;
    std::optional<Replacement> changed;
    context.rootLength = target.size();
    if (!matchesOnDisk(root.get(), target, changed, context)) {
        context.placed.clear();
        return false;
    }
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
    try {
        file.copyContents(temp.descriptor(), changed->path);
    } catch (const SourceChanged& e) {
        // The package holds everything else already; this file stays as it was there.
        context.unsaved.push_back(
            QStringLiteral("\"%1\" (%2)").arg(context.relative(changed->path), QString::fromUtf8(e.what())));
        return true;
    }
    if (::fsync(temp.descriptor()) != 0) throw pathError(QStringLiteral("Cannot write"), changed->path);
    if (::renameat(AT_FDCWD, temp.path().constData(), changed->folder.get(), changed->name.constData()) != 0)
        throw pathError(QStringLiteral("Cannot replace"), changed->path);
    temp.renamedAway();
    syncFolder(changed->folder.get(), QFileInfo(changed->path).absolutePath());
    if (file.fromDisk_) context.place(changed->file, changed->path, changed->folder.get(), changed->name);
    return true;
}

// Points a file read from disk at the package's own file of the same bytes, described by
// `status`: a later write links that, and a change of the file it came from no longer
// concerns it. Left as it is when that file cannot be opened as the one described.
void FileWrapper::pointAt(const QByteArray& folder, const QByteArray& name, const struct stat& status)
{
    if (!fromDisk_ || status.st_size != fromDisk_->size) return;
    if (fromDisk_->packageMember && fromDisk_->folder == folder && fromDisk_->name == name && fromDisk_->isFile(status))
        return;
    auto own = std::make_shared<FromDisk>();
    own->folder = folder;
    own->name = name;
    own->size = status.st_size;
    own->device = status.st_dev;
    own->inode = status.st_ino;
    own->modified = status.st_mtim;
    own->packageMember = true;
    if (status.st_size > readAtOnceLimit) {
        Descriptor fd(::open((folder + '/' + name).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat st;
        if (!fd || ::fstat(fd.get(), &st) != 0 || !own->isFile(st)) return;
        ::fcntl(fd.get(), F_SETFL, 0);
        own->fd = fd.release();
    } else {
        try {
            if (const QByteArray* bytes = fromDisk_->inMemory()) own->bytes = *bytes;
        } catch (const std::exception&) {
            // Read by its name when asked for.
        }
    }
    fromDisk_ = std::move(own);
}

void FileWrapper::finishWrite(const QString& target, WriteContext& context)
{
    const QByteArray root = QFile::encodeName(target);
    for (const Placed& placed : context.placed) {
        const auto [folder, name] = splitMember(placed.relative);
        placed.file->pointAt(folder.isEmpty() ? root : root + '/' + QFile::encodeName(folder), QFile::encodeName(name),
                             placed.status);
    }
    if (!context.unsaved.isEmpty())
        throw std::runtime_error(QStringLiteral("Not saved: %1; everything else was saved")
                                     .arg(context.unsaved.join(QStringLiteral("; ")))
                                     .toStdString());
}

void FileWrapper::write(const QString& path) const
{
    const QFileInfo info(path);
    const QString target = info.absoluteFilePath();
    const QString parent = info.absolutePath();
    if (kind_ == Kind::Regular && !info.isDir()) {
        if (writeHook()) writeHook()(target);
        const QByteArray* bytes = fromDisk_ ? fromDisk_->inMemory() : &contents_;
        if (bytes) {
            writeFileAtomically(target, *bytes);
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
    if (kind_ == Kind::Directory) {
        WriteContext inPlace;
        if (updateInPlace(target, inPlace)) {
            finishWrite(target, inPlace);
            return;
        }
    }

    // Build the whole tree beside the target, then swap it in with one rename.
    TemporarySibling temp(target, TemporarySibling::Kind::Folder);
    const QString staging = QFile::decodeName(temp.path()) + QStringLiteral("/new");
    WriteContext context;
    context.rootLength = staging.size();
    context.previous = openFolder(AT_FDCWD, QFile::encodeName(target).constData());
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
    context.previous = Descriptor();
    finishWrite(target, context);
}

} // namespace vantle
