// A file-system tree held in memory: a directory of named children or a regular file's
// bytes. Documents are read into one and written from one; writing replaces the target
// atomically, so a failed write leaves the previous file or package as it was.
//
// Reading a tree reads no file's bytes but the smallest ones, and those only up to a bound:
// each other file stays open, or for a small one its name is kept, and it is read when
// something asks for its contents, never memory-mapped. The open
// descriptor keeps the file that was opened readable and whole after another program
// replaces or deletes it; a file cut short or changed in place under us gives a clear
// error instead of SIGBUS, and is never written as part of a tree. Writing a package
// links the files that came from a document package (an own package's files are only
// ever replaced, never changed in place) and copies every other file file to file (a
// reflink where the file system has one), never through memory, so that no package
// shares its bytes with a file of the user's; a package's file that has another name
// besides (an earlier version linked media to the user's own files) is copied once by
// the next write, and is the package's own from then on. After a package is written,
// each of its files read from disk is the package's own. A tree that differs from what is on disk
// in one file at most replaces just that file, which is as atomic as swapping the whole
// tree and far cheaper for big packages.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct stat;

namespace vantle {

class FileWrapper {
public:
    enum class Kind { Directory, Regular };

    ~FileWrapper();
    static std::shared_ptr<FileWrapper> directory();
    static std::shared_ptr<FileWrapper> regularFile(QByteArray contents);

    // What a read of a tree takes at most. A document package needs two levels of folders
    // (the package and its "Media"); deeper folders are left out.
    struct ReadLimits {
        int folderDepth = 8;                        // folders below the one read
        qint64 entries = 100000;                    // files and folders, in all
        qint64 bytesAtOnce = 64 * 1024 * 1024;      // small files' bytes read with the tree
    };

    // Reads a file or a directory tree from outside any document: its files are copied,
    // never linked, when a package holding them is written. Throws std::runtime_error with
    // the path on failure, also for a tree of more entries than the limit allows. An entry
    // that is neither a regular file nor a folder (a link, a pipe, a socket, a device), and
    // a folder deeper than the limit, is left out rather than failing the read: `skipped`,
    // when given, gets one line naming each. Opening never waits on a pipe.
    static std::shared_ptr<FileWrapper> read(const QString& path, QStringList* skipped = nullptr);
    static std::shared_ptr<FileWrapper> read(const QString& path, QStringList* skipped, const ReadLimits& limits);
    // The same for a document package (or single-file document) opened as a document: a
    // package written from it may link its files.
    static std::shared_ptr<FileWrapper> readPackage(const QString& path, QStringList* skipped = nullptr);
    static std::shared_ptr<FileWrapper> readPackage(const QString& path, QStringList* skipped, const ReadLimits& limits);
    // Only the named members of the package folder at `path`, each a path of names inside
    // it, and the folders leading to them: a reader that shows a few of a package's files
    // opens just those. A member that is missing is left out; one that is no regular file
    // (or lies behind one that is no folder) too, named in `skipped`. Links inside the
    // package are never followed; the package itself may be one. Throws std::runtime_error
    // when `path` is no folder that can be opened.
    static std::shared_ptr<FileWrapper> readMembers(const QString& path, const std::vector<QStringList>& members,
                                                    QStringList* skipped = nullptr);

    Kind kind() const { return kind_; }
    bool isDirectory() const { return kind_ == Kind::Directory; }
    bool isRegularFile() const { return kind_ == Kind::Regular; }

    // The bytes of a regular file. A file read from disk is read now, whole; when that
    // fails (it was cut short or changed since it was opened) the reason is logged and
    // the result is empty. readContents() throws std::runtime_error with it instead.
    QByteArray contents() const;
    QByteArray readContents() const;
    // The bytes of a regular file that may be a picture: empty, and nothing read, for a
    // file larger than any picture, so that a movie named where a picture is asked for
    // never sits in memory.
    static constexpr qint64 largestPicture = qint64(64) * 1024 * 1024;
    QByteArray pictureContents() const { return size() > largestPicture ? QByteArray() : contents(); }
    qint64 size() const;
    void setContents(QByteArray contents);
    // Whether two regular files hold the same bytes, compared in bounded pieces; a file
    // that cannot be read whole holds nothing another file can equal. `compared`, when
    // given, hears how many bytes are done after each piece, and stops the comparison
    // (the answer is then false) by returning false.
    static bool sameContents(const FileWrapper& a, const FileWrapper& b,
                             const std::function<bool(qint64 compared)>& compared = {});
    // Writes the bytes of a regular file to the open descriptor `to`, file to file
    // where they come from disk; throws std::runtime_error naming `path` on failure.
    void copyContents(int to, const QString& path) const;

    // Directory children by file name, in name order.
    const std::map<QString, std::shared_ptr<FileWrapper>>& children() const { return children_; }
    std::shared_ptr<FileWrapper> child(const QString& name) const;
    // Adds or replaces a child. A name with a path separator, "." or ".." is refused
    // (returns false) so that nothing can be placed outside the tree.
    bool setChild(const QString& name, std::shared_ptr<FileWrapper> child);
    bool removeChild(const QString& name);
    static bool isSafeName(const QString& name);

    // Deep copy (contents are implicitly shared until written).
    std::shared_ptr<FileWrapper> clone() const;

    // Writes the tree to `path`, replacing what is there atomically: the tree is written
    // beside it under a temporary name, synced, then renamed into place. Throws
    // std::runtime_error on failure, also when a folder cannot be synced, leaving `path`
    // holding the old tree or, when only the final sync failed, possibly the new one.
    // A file read from disk that was cut short or changed since it was opened does not
    // fail a folder's write: the rest is written, that file keeps what the package at
    // `path` held under its name (if anything), and the write then throws naming it.
    // Afterwards every file of the tree that was read from disk is the written package's
    // own (so a change of the file it was read from no longer reaches it).
    void write(const QString& path) const;

    // Test hook: called before each file is written while writing a tree; throwing from
    // it simulates a failure part-way through a save.
    static void setWriteHook(std::function<void(const QString& path)> hook);

private:
    struct FromDisk;
    struct ReadContext;
    struct WriteContext;
    struct Replacement;

    explicit FileWrapper(Kind kind) : kind_(kind) {}
    // Reads `size` bytes from `offset` (within size()); throws std::runtime_error when the
    // file cannot give them.
    void readRange(qint64 offset, char* into, qint64 size) const;
    void writeInto(int parent, const QByteArray& name, const QString& path, WriteContext& context) const;
    bool writeRegularFile(int parent, const QByteArray& name, const QString& path, WriteContext& context) const;
    bool updateInPlace(const QString& target, WriteContext& context) const;
    void announceFiles(const QString& path) const;
    bool matchesOnDisk(int folder, const QString& path, std::optional<Replacement>& changed, WriteContext& context) const;
    bool sameAsOnDisk(int folder, const QByteArray& name, const struct stat& status) const;
    bool linkFromDisk(int parent, const QByteArray& name, WriteContext& context) const;
    void pointAt(const QByteArray& folder, const QByteArray& name, const struct stat& status);
    static void finishWrite(const QString& target, WriteContext& context);
    static std::shared_ptr<FileWrapper> readTree(const QString& path, QStringList* skipped, const ReadLimits& limits,
                                                 bool packageMembers);
    static std::shared_ptr<FileWrapper> readEntry(int directory, const QByteArray& name, const QByteArray& fullPath,
                                                  ReadContext& context, int depth, bool followLink = false);
    static std::shared_ptr<FileWrapper> readDirectory(int fd, const QByteArray& fullPath, ReadContext& context, int depth);
    static std::shared_ptr<FileWrapper> fromOpenFile(int fd, const struct stat& status, const QByteArray& fullPath,
                                                     bool packageMember, bool readNow);
    static void flushWritten(const QString& staging, const std::vector<QByteArray>& written);

    Kind kind_;
    QByteArray contents_;
    std::shared_ptr<const FromDisk> fromDisk_;   // set while the contents are those read from disk
    std::map<QString, std::shared_ptr<FileWrapper>> children_;
};

} // namespace vantle
