// A file-system tree held in memory: a directory of named children or a regular file's
// bytes. Documents are read into one and written from one; writing replaces the target
// atomically, so a failed write leaves the previous file or package as it was.
//
// Files read from disk are read whole, never memory-mapped: their bytes stay readable,
// and whole, after another program replaces, deletes or truncates the file, where a
// mapping would raise SIGBUS. Writing such an unchanged file again hard-links it when it can,
// and a tree that differs from what is on disk in one file at most replaces just that
// file, which is as atomic as swapping the whole tree and far cheaper for big packages.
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

    // The bytes of a regular file.
    QByteArray contents() const;
    qint64 size() const;
    void setContents(QByteArray contents);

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
    const char* data() const;
    void writeInto(int parent, const QByteArray& name, const QString& path, WriteContext& context) const;
    void writeRegularFile(int parent, const QByteArray& name, const QString& path, WriteContext& context) const;
    bool updateInPlace(const QString& target) const;
    void announceFiles(const QString& path) const;
    bool matchesOnDisk(int folder, const QString& path, std::optional<Replacement>& changed) const;
    bool sameAsOnDisk(int folder, const QByteArray& name, const struct stat& status) const;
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
