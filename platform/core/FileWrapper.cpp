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
#include <unistd.h>

namespace vantle {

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

std::shared_ptr<FileWrapper> FileWrapper::read(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) throw std::runtime_error(QStringLiteral("No such file: %1").arg(path).toStdString());
    if (info.isDir()) {
        auto dir = directory();
        const QDir d(path);
        const auto entries = d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& e : entries) {
            if (e.isSymLink()) continue;   // never follow links out of the package
            dir->children_[e.fileName()] = read(e.absoluteFilePath());
        }
        return dir;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()).toStdString());
    return regularFile(f.readAll());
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
    for (const auto& [name, c] : children_) copy->children_[name] = c->clone();
    return copy;
}

void FileWrapper::setWriteHook(std::function<void(const QString&)> hook) { writeHook() = std::move(hook); }

void FileWrapper::writeInto(const QString& path) const
{
    if (kind_ == Kind::Regular) {
        if (writeHook()) writeHook()(path);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(contents_) != contents_.size())
            throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()).toStdString());
        f.flush();
        ::fsync(f.handle());
        return;
    }
    if (!QDir().mkdir(path)) throw pathError(QStringLiteral("Cannot create folder"), path);
    for (const auto& [name, c] : children_) c->writeInto(path + QLatin1Char('/') + name);
    syncPath(path, true);
}

void FileWrapper::write(const QString& path) const
{
    const QFileInfo info(path);
    const QString target = info.absoluteFilePath();
    const QString parent = info.absolutePath();
    if (kind_ == Kind::Regular && !info.isDir()) {
        if (writeHook()) writeHook()(target);
        writeFileAtomically(target, contents_);
        return;
    }

    // Build the whole tree beside the target, then swap it in with one rename.
    QByteArray tempTemplate = QFile::encodeName(parent + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!mkdtemp(tempTemplate.data())) throw pathError(QStringLiteral("Cannot create a temporary folder beside"), target);
    const QString temp = QFile::decodeName(tempTemplate);
    const QString staging = temp + QStringLiteral("/new");
    try {
        writeInto(staging);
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
