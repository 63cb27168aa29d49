// A file-system tree held in memory: a directory of named children or a regular file's
// bytes. Documents are read into one and written from one; writing replaces the target
// atomically, so a failed write leaves the previous file or package as it was.
//
// Reading a tree reads no file's bytes but the smallest ones: each other file stays open
// and is read when something asks for its contents, never memory-mapped. The open
// descriptor keeps the file that was opened readable and whole after another program
// replaces or deletes it; a file cut short or changed in place under us gives a clear
// error instead of SIGBUS, and is never written as part of a tree. Writing an unchanged
// file again links it or copies it file to file (a reflink where the file system has
// one), never through memory, and a tree that differs from what is on disk in one file
// at most replaces just that file, which is as atomic as swapping the whole tree and far
// cheaper for big packages.
#pragma once

#include <QByteArray>
#include <QString>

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

    // Reads a file or a directory tree; throws std::runtime_error with the path on failure.
    static std::shared_ptr<FileWrapper> read(const QString& path);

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
    void write(const QString& path) const;

    // Test hook: called before each file is written while writing a tree; throwing from
    // it simulates a failure part-way through a save.
    static void setWriteHook(std::function<void(const QString& path)> hook);

private:
    struct FromDisk;
    struct WriteContext;
    struct Replacement;

    explicit FileWrapper(Kind kind) : kind_(kind) {}
    // Reads `size` bytes from `offset` (within size()); throws std::runtime_error when the
    // file cannot give them.
    void readRange(qint64 offset, char* into, qint64 size) const;
    void writeInto(int parent, const QByteArray& name, const QString& path, WriteContext& context) const;
    void writeRegularFile(int parent, const QByteArray& name, const QString& path, WriteContext& context) const;
    bool updateInPlace(const QString& target) const;
    void announceFiles(const QString& path) const;
    bool matchesOnDisk(int folder, const QString& path, std::optional<Replacement>& changed) const;
    bool sameAsOnDisk(int folder, const QByteArray& name, const struct stat& status) const;
    bool linkFromDisk(int parent, const QByteArray& name, WriteContext& context) const;
    static std::shared_ptr<FileWrapper> readEntry(int directory, const QByteArray& name, const QByteArray& fullPath,
                                                  bool followLink = false);
    static std::shared_ptr<FileWrapper> readDirectory(int fd, const QByteArray& fullPath);
    static void flushWritten(const QString& staging, const std::vector<QByteArray>& written);

    Kind kind_;
    QByteArray contents_;
    std::shared_ptr<const FromDisk> fromDisk_;   // set while the contents are those read from disk
    std::map<QString, std::shared_ptr<FileWrapper>> children_;
};

} // namespace vantle
