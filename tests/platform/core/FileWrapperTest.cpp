#include "platform/core/FileWrapper.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace vantle;

namespace {
std::map<QString, QByteArray> snapshot(const QString& root)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        files[QDir(root).relativeFilePath(path)] = f.readAll();
    }
    return files;
}

std::shared_ptr<FileWrapper> package(const QByteArray& script, int mediaCount)
{
    auto root = FileWrapper::directory();
    root->setChild(QStringLiteral("Script.json"), FileWrapper::regularFile(script));
    auto media = FileWrapper::directory();
    for (int i = 0; i < mediaCount; ++i)
        media->setChild(QStringLiteral("image%1.png").arg(i), FileWrapper::regularFile(QByteArray(100, char('a' + i))));
    root->setChild(QStringLiteral("Media"), media);
    return root;
}
} // namespace

TEST(FileWrapper, WritesAndReadsATree)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Talk.vantle"));
    package("{}", 2)->write(path);
    auto back = FileWrapper::read(path);
    ASSERT_TRUE(back->isDirectory());
    EXPECT_EQ(back->child(QStringLiteral("Script.json"))->contents(), QByteArray("{}"));
    EXPECT_EQ(back->child(QStringLiteral("Media"))->children().size(), 2u);
    // Replacing drops files the new tree no longer has and leaves no temporary behind.
    package("{\"v\":2}", 1)->write(path);
    EXPECT_EQ(snapshot(path).size(), 2u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Talk.vantle")});
}

TEST(FileWrapper, FailedWriteLeavesThePreviousPackageByteIdentical)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Talk.vantle"));
    package("{\"version\":1}", 3)->write(path);
    const auto before = snapshot(path);

    int written = 0;
    FileWrapper::setWriteHook([&](const QString&) {
        if (++written == 3) throw std::runtime_error("disk full");
    });
    EXPECT_THROW(package("{\"version\":2}", 5)->write(path), std::runtime_error);
    FileWrapper::setWriteHook(nullptr);

    EXPECT_EQ(snapshot(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
}

TEST(FileWrapper, RefusesNamesThatLeaveTheTree)
{
    auto dir = FileWrapper::directory();
    for (const char* name : {"", ".", "..", "../x.png", "a/b.png"})
        EXPECT_FALSE(dir->setChild(QString::fromUtf8(name), FileWrapper::regularFile("x"))) << name;
    EXPECT_TRUE(dir->setChild(QStringLiteral("ok .png"), FileWrapper::regularFile("x")));
}

TEST(FileWrapper, SingleFileIsReplacedAtomically)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Old.tarquelle"));
    FileWrapper::regularFile("one")->write(path);
    FileWrapper::regularFile("two")->write(path);
    EXPECT_EQ(FileWrapper::read(path)->contents(), QByteArray("two"));
    EXPECT_THROW(FileWrapper::read(dir.filePath(QStringLiteral("missing"))), std::runtime_error);
}

TEST(FileWrapper, ContentsReadFromDiskSurviveTheirFileBeingReplacedOrDeleted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Talk.vantle"));
    auto original = package("{\"version\":1}", 2);
    // A movie-sized file is mapped rather than read; it must survive just the same.
    original->child(QStringLiteral("Media"))->setChild(QStringLiteral("movie.mp4"),
                                                      FileWrapper::regularFile(QByteArray(1 << 20, 'v')));
    original->write(path);
    auto read = FileWrapper::read(path);

    // Saving over the package the tree came from, with one file left out and then gone.
    auto next = read->clone();
    next->child(QStringLiteral("Media"))->removeChild(QStringLiteral("image1.png"));
    next->child(QStringLiteral("Media"))->removeChild(QStringLiteral("movie.mp4"));
    next->child(QStringLiteral("Script.json"))->setContents("{\"version\":2}");
    next->write(path);
    QDir(path).removeRecursively();

    auto image1 = read->child(QStringLiteral("Media"))->child(QStringLiteral("image1.png"));
    EXPECT_EQ(image1->contents(), QByteArray(100, 'b'));
    EXPECT_EQ(image1->size(), 100);
    EXPECT_EQ(read->child(QStringLiteral("Media"))->child(QStringLiteral("movie.mp4"))->contents(), QByteArray(1 << 20, 'v'));
    EXPECT_EQ(read->child(QStringLiteral("Script.json"))->contents(), QByteArray("{\"version\":1}"));
    // And it can be written again from memory although its file is gone.
    read->write(path);
    EXPECT_EQ(FileWrapper::read(path)->child(QStringLiteral("Media"))->child(QStringLiteral("image1.png"))->contents(),
              QByteArray(100, 'b'));
}

TEST(FileWrapper, LinksInsideAPackageAreNotFollowedButTheDocumentMayBeOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Talk.vantle"));
    package("{}", 1)->write(path);
    QFile secret(dir.filePath(QStringLiteral("secret.txt")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("private");
    secret.close();
    ASSERT_TRUE(QFile::link(secret.fileName(), path + QStringLiteral("/Media/innocent.png")));
    ASSERT_TRUE(QFile::link(path, dir.filePath(QStringLiteral("Shortcut.vantle"))));

    auto read = FileWrapper::read(dir.filePath(QStringLiteral("Shortcut.vantle")));
    EXPECT_TRUE(read->child(QStringLiteral("Script.json")));
    EXPECT_FALSE(read->child(QStringLiteral("Media"))->child(QStringLiteral("innocent.png")));
}
