/*
 * Drives FileWrapper against real temporary folders: a tree is built in memory and written as a
 * package, the disk or the tree is disturbed, and then bytes, folder listings and inode numbers
 * are compared. Inodes tell the ways of saving apart. An unchanged package folder inode means a
 * file was replaced in place, a new one means the whole package was swapped, and a member with the
 * inode of another file was linked rather than copied. The write hook is set through a static
 * function and so outlasts the test, which is why a test that sets it also clears it.
 */
#include "platform/core/FileWrapper.h"

#include "tests/support/HostileMembers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace vantle;

namespace {
// Maps the files below root, hidden ones included, from their relative path to their bytes, so
// that two states of a package can be compared with ==. Folders are not entries, so an empty one
// leaves no trace here. A link to a file is listed like a file and read through to its target.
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

// Builds the tree that most tests start from: Script.json and a Media folder with mediaCount
// pictures of 100 bytes. Picture i is filled with char('a' + i), so image1.png is a hundred 'b's,
// which later expectations spell out. With 200 pictures the value wraps, 'a' + 199 = 296 becoming
// byte 40, but all 200 fillers still differ, so mixed-up pictures would be noticed.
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
    // Script.json and image0.png; the image1.png of the first write has to be gone.
    EXPECT_EQ(snapshot(path).size(), 2u);
    // Hidden entries are asked for as well, so that a temporary with a leading dot would show up.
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
    // Throwing from the hook stands in for a failing disk. The third call is partway through a
    // tree of six files, so the save has already got past two calls when it fails.
    FileWrapper::setWriteHook([&](const QString&) {
        if (++written == 3) throw std::runtime_error("disk full");
    });
    EXPECT_THROW(package("{\"version\":2}", 5)->write(path), std::runtime_error);
    // The hook refers to the local counter, so it must not stay set once this test has returned,
    // or a later write would call into a dead stack frame.
    FileWrapper::setWriteHook(nullptr);

    EXPECT_EQ(snapshot(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
}

TEST(FileWrapper, RefusesNamesThatLeaveTheTree)
{
    auto dir = FileWrapper::directory();
    // Joined to a path, these would name the folder itself, its parent or something on another
    // level. setChild answers false instead of throwing, so a caller has to look at the result. A
    // space in a name, as in the last check, is no obstacle.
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
    // A missing path is an exception, not a null or empty tree.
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
    // Only the clone is edited. The tree in `read` still lists both removed members, and their
    // bytes are what the checks below ask for.
    next->child(QStringLiteral("Media"))->removeChild(QStringLiteral("image1.png"));
    next->child(QStringLiteral("Media"))->removeChild(QStringLiteral("movie.mp4"));
    next->child(QStringLiteral("Script.json"))->setContents("{\"version\":2}");
    next->write(path);
    // From here on no name in the package leads to the old bytes, so whatever `read` still gives
    // must come from what the tree itself has kept.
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
    // A symbolic link that leads out of the package. Following it would take the private text into
    // the document under the name of a picture.
    ASSERT_TRUE(QFile::link(secret.fileName(), path + QStringLiteral("/Media/innocent.png")));
    ASSERT_TRUE(QFile::link(path, dir.filePath(QStringLiteral("Shortcut.vantle"))));

    // The path handed to read may itself be a link, since that is the user's way of naming the
    // document; only links found inside the package are left out.
    auto read = FileWrapper::read(dir.filePath(QStringLiteral("Shortcut.vantle")));
    EXPECT_TRUE(read->child(QStringLiteral("Script.json")));
    EXPECT_FALSE(read->child(QStringLiteral("Media"))->child(QStringLiteral("innocent.png")));
}

namespace {
// Uses lstat, so a link gives its own inode and not that of its target. A path that cannot be
// examined gives 0, which also differs from any existing file's inode; the tests that expect two
// inodes to differ therefore check the bytes at the path too.
ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Truncates an existing file in place: the inode stays, and every hard link to the file sees the
// new bytes. A test that wants a different file under the same name has to remove the old one
// first. A failed ASSERT leaves only this function, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A movie of the user's own, in their Videos folder under `dir`, last changed long ago.
QString usersMovie(const QTemporaryDir& dir, const QByteArray& bytes)
{
    QDir(dir.path()).mkdir(QStringLiteral("Videos"));
    const QString original = dir.filePath(QStringLiteral("Videos/clip.mp4"));
    writeFile(original, bytes);
    // The access time comes first and the modification time second. Both lie far back so that a
    // later edit is bound to give the file another modification time.
    const struct timespec past[2] = {{978307200, 0}, {978307200, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(original).constData(), past, 0);
    return original;
}

// A package on disk and the tree read back from it, as a document holds it between saves;
// with a few media files, and with enough that the folder is compared side by side.
struct SavedPackage : ::testing::TestWithParam<int> {
    // Declared before the tree and so destroyed after it: the tree lets go of the package before
    // the folder is removed.
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<FileWrapper> tree;

    // Runs before each test, and is called again by hand for each case of the table test below.
    // Writing over the path replaces whatever the last case left there, and reading it back gives
    // a tree that matches the disk again.
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("Talk.vantle"));
        package("{\"version\":1}", GetParam())->write(path);
        tree = FileWrapper::read(path);
    }
    // Lists the folder that holds the package, hidden entries included. Only the package's own
    // name may be in it after a save, whether the save worked or failed.
    QStringList besideThePackage() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};
} // namespace

TEST_P(SavedPackage, OneChangedFileIsReplacedAloneAndTheRestStaysAsItIs)
{
    // Both inodes are taken before the save, as they are the only evidence of which files and
    // folders it left alone.
    const ino_t folder = inodeOf(path);
    const ino_t image = inodeOf(path + QStringLiteral("/Media/image1.png"));
    tree->child(QStringLiteral("Script.json"))->setContents("{\"version\":2}");
    // A file made anew in memory with the bytes already on disk is no change either.
    tree->child(QStringLiteral("Media"))->setChild(QStringLiteral("image0.png"), FileWrapper::regularFile(QByteArray(100, 'a')));
    tree->write(path);

    EXPECT_EQ(FileWrapper::read(path)->child(QStringLiteral("Script.json"))->contents(), QByteArray("{\"version\":2}"));
    // The folder is the same one as before, so the package was not swapped as a whole.
    EXPECT_EQ(inodeOf(path), folder);
    EXPECT_EQ(inodeOf(path + QStringLiteral("/Media/image1.png")), image);
    // One script and GetParam() pictures: 4 files for a parameter of 3, 201 for 200.
    EXPECT_EQ(snapshot(path).size(), size_t(GetParam() + 1));
    EXPECT_EQ(besideThePackage(), QStringList{QStringLiteral("Talk.vantle")});
}

TEST_P(SavedPackage, AFailedReplacementLeavesThePackageByteIdentical)
{
    const auto before = snapshot(path);
    tree->child(QStringLiteral("Script.json"))->setContents("{\"version\":2}");
    // Failing at the changed file and at an unchanged one alike.
    for (const char* failing : {"Script.json", "image2.png"}) {
        SCOPED_TRACE(failing);
        // Fails only at the path that ends in this name. As image2.png has not changed, the
        // expected exception also proves that a save takes unchanged files past the hook.
        FileWrapper::setWriteHook([failing](const QString& p) {
            if (p.endsWith(QLatin1String(failing))) throw std::runtime_error("disk full");
        });
        // The failed save leaves the new script in the tree, so the second round again has a
        // change to write.
        EXPECT_THROW(tree->write(path), std::runtime_error);
        FileWrapper::setWriteHook(nullptr);
        EXPECT_EQ(snapshot(path), before);
        EXPECT_EQ(besideThePackage(), QStringList{QStringLiteral("Talk.vantle")});
    }
}

TEST_P(SavedPackage, AWholeTreeIsWrittenWhenThePackageDiffersInMoreThanOneFile)
{
    struct Case {
        const char* name;
        // Gets the whole fixture, because a case may change the disk, the tree or both.
        std::function<void(SavedPackage&)> change;
        std::map<QString, QByteArray> expected;   // beyond the unchanged images other than 1
    };
    const QByteArray script("{\"version\":1}");
    // The first case changes nothing in the tree: a difference found on disk alone is enough for a
    // whole write. A picture missing from the expected files must be missing from the package too.
    const std::vector<Case> cases{
        {"a stray file on disk is dropped",
         [](SavedPackage& p) { writeFile(p.path + QStringLiteral("/Media/stray.png"), "x"); },
         {{"Script.json", script}, {"Media/image1.png", QByteArray(100, 'b')}}},
        {"a file replaced on disk since it was read gets the bytes read",
         [](SavedPackage& p) {
             // Removed first so that writeFile makes a new file and does not overwrite the one the
             // tree was read from. The new bytes have the same length, 100, so the size alone does
             // not give the exchange away.
             const QString image = p.path + QStringLiteral("/Media/image1.png");
             QFile::remove(image);
             writeFile(image, QByteArray(100, 'z'));
             p.tree->child(QStringLiteral("Script.json"))->setContents("{}");
         },
         {{"Script.json", "{}"}, {"Media/image1.png", QByteArray(100, 'b')}}},
        {"two changed files",
         [](SavedPackage& p) {
             // Two changed files are one too many for replacing a single file in place, so the
             // package has to be swapped.
             p.tree->child(QStringLiteral("Script.json"))->setContents("{}");
             p.tree->child(QStringLiteral("Media"))->child(QStringLiteral("image1.png"))->setContents("new");
         },
         {{"Script.json", "{}"}, {"Media/image1.png", "new"}}},
        {"a file left out of the tree",
         [](SavedPackage& p) { p.tree->child(QStringLiteral("Media"))->removeChild(QStringLiteral("image1.png")); },
         {{"Script.json", script}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Taken after SetUp, which writes the package itself and may give the folder a new inode.
        const ino_t folder = inodeOf(path);
        c.change(*this);
        tree->write(path);
        auto expected = c.expected;
        // Adds the pictures that no case touches, image0.png of 'a's and image2.png of 'c's when
        // there are three. Picture 1 is skipped because each case states for itself what becomes
        // of it.
        for (int i = 0; i < GetParam(); ++i)
            if (i != 1) expected[QStringLiteral("Media/image%1.png").arg(i)] = QByteArray(100, char('a' + i));
        EXPECT_EQ(snapshot(path), expected);
        EXPECT_NE(inodeOf(path), folder);   // swapped as a whole
        EXPECT_EQ(besideThePackage(), QStringList{QStringLiteral("Talk.vantle")});
    }
}

// Three is the smallest count that works, since the tests name image0.png, image1.png and
// image2.png. The larger count runs the same checks on a folder big enough to be compared side by
// side.
INSTANTIATE_TEST_SUITE_P(MediaFiles, SavedPackage, ::testing::Values(3, 200));

TEST(FileWrapper, ManyFilesReadWholeAndWhatIsNoFileOrFolderIsLeftOutNamedWithoutWaitingOnIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Talk.vantle"));
    package("{}", 200)->write(path);
    // The calls to mkfifo and bind below take encoded bytes rather than a QString.
    const QByteArray media = QFile::encodeName(path + QStringLiteral("/Media"));
    // A pipe nobody writes to, a socket, and links to a file outside and inside.
    ASSERT_EQ(::mkfifo((media + "/pipe.png").constData(), 0644), 0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = media + "/socket.png";
    // sun_path is a short array of fixed size. Asking for less than its size leaves room for the
    // closing zero, which the zeroed address already holds.
    ASSERT_LT(socketPath.size(), qsizetype(sizeof(address.sun_path)));
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    // Binding is what creates the socket's entry in the Media folder; nothing needs to listen on
    // it.
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    writeFile(dir.filePath(QStringLiteral("secret.txt")), "secret");
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("secret.txt")), path + QStringLiteral("/Media/outside.png")));
    ASSERT_TRUE(QFile::link(path + QStringLiteral("/Media/image1.png"), path + QStringLiteral("/Media/inside.png")));

    QStringList skipped;
    // Opening a pipe for reading normally waits for a writer. A reader that opened entries before
    // finding out what they are would hang here instead of failing.
    const auto tree = FileWrapper::readPackage(path, &skipped);
    ::close(listener);
    const auto read = tree->child(QStringLiteral("Media"));
    // Exactly the 200 pictures: none lost among so many files, and none of the four odd entries
    // taken in.
    ASSERT_EQ(read->children().size(), 200u);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(read->child(QStringLiteral("image%1.png").arg(i))->contents(), QByteArray(100, char('a' + i))) << i;
    const QString left = path + QStringLiteral("/Media/");
    // The list is compared in order. The names come out sorted although the pipe was made first
    // and inside.png last, so messages do not depend on the order of creation. A link that stays
    // within the package is left out just like one that leads outside.
    EXPECT_EQ(skipped, (QStringList{left + QStringLiteral("inside.png was left out: it is a link"),
                                    left + QStringLiteral("outside.png was left out: it is a link"),
                                    left + QStringLiteral("pipe.png was left out: it is a pipe"),
                                    left + QStringLiteral("socket.png was left out: it is a socket")}));
}


TEST(FileWrapper, AFolderNestedTensOfThousandsDeepIsLeftOutAndNamedInsteadOfOverflowingTheStack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Talk.vantle"));
    package("{}", 1)->write(path);
    // Each folder of the chain is named d and lies in the one before, with the first directly in
    // Media.
    test::makeFolderChain(path + QStringLiteral("/Media"), 30000);

    QStringList skipped;
    std::shared_ptr<FileWrapper> tree;
    ASSERT_NO_THROW(tree = FileWrapper::readPackage(path, &skipped));
    EXPECT_EQ(tree->child(QStringLiteral("Script.json"))->contents(), QByteArray("{}"));
    // The format's own two levels, and some more, are read; what is deeper is named once.
    const int limit = FileWrapper::ReadLimits().folderDepth;
    auto folder = tree->child(QStringLiteral("Media"));
    QString deepest = path + QStringLiteral("/Media");
    // Media itself is level 1, so the walk starts at 2 and goes down limit - 1 folders. With a
    // limit of 4 it would end at Media/d/d/d, the last folder that is read, and the d inside that
    // one would be the first left out.
    for (int level = 2; level <= limit; ++level) {
        ASSERT_TRUE(folder && folder->child(QStringLiteral("d"))) << level;
        folder = folder->child(QStringLiteral("d"));
        deepest += QStringLiteral("/d");
    }
    // The last folder within the limit is kept, but without the child that lies too deep.
    EXPECT_TRUE(folder->children().empty());
    // One message covers the whole rest of the chain, where one for each folder would make tens of
    // thousands.
    EXPECT_EQ(skipped, QStringList{deepest + QStringLiteral("/d was left out: folders are nested deeper than %1").arg(limit)});
    // Taken down by the helper so that the temporary folder is not left with a chain of this depth
    // to remove.
    test::removeFolderChain(path + QStringLiteral("/Media"));
}

TEST(FileWrapper, AReadIsBoundedInEntriesAndInTheBytesItReadsAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Talk.vantle"));
    package("{}", 5)->write(path);   // 7 entries: the script, the folder and five pictures

    FileWrapper::ReadLimits limits;
    // One fewer than the seven entries of the package. Going over this limit ends the read with an
    // exception, whereas a folder nested too deep is merely left out and named.
    limits.entries = 6;
    try {
        FileWrapper::readPackage(path, nullptr, limits);
        // Reached only if nothing was thrown. The try block is there because the message is
        // checked as well as the type.
        ADD_FAILURE() << "read more entries than allowed";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("more than 6 files and folders"), std::string::npos) << e.what();
    }

    // Past the bytes allowed, a small file is read by its name when it is asked for, and
    // only while that name still gives the file that was listed.
    limits = FileWrapper::ReadLimits();
    // The package holds 2 + 5 * 100 = 502 bytes. The script and two pictures make 202 and fit, a
    // third would make 302 and does not. The test relies on image4.png being among those left for
    // later.
    limits.bytesAtOnce = 250;
    const auto tree = FileWrapper::readPackage(path, nullptr, limits);
    const auto media = tree->child(QStringLiteral("Media"));
    // These come out right whether they were read with the package or only now, because their
    // files have not been touched.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(media->child(QStringLiteral("image%1.png").arg(i))->contents(), QByteArray(100, char('a' + i))) << i;
    const QString replaced = path + QStringLiteral("/Media/image4.png");
    ASSERT_TRUE(QFile::remove(replaced));
    // Same name and same length but another file, so the read that was put off has to notice that
    // the name no longer gives what was listed.
    writeFile(replaced, QByteArray(100, 'z'));
    EXPECT_THROW(media->child(QStringLiteral("image4.png"))->readContents(), std::runtime_error);
    // contents() gives nothing where readContents() throws. An empty answer alone therefore does
    // not tell an empty file from one that could not be read.
    EXPECT_TRUE(media->child(QStringLiteral("image4.png"))->contents().isEmpty());
}

TEST(FileWrapper, OnlyTheNamedMembersAreReadAndOnlyAsFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Talk.vantle"));
    auto original = package("{\"cards\":[]}", 2);
    original->setChild(QStringLiteral("Config.json"), FileWrapper::regularFile("{}"));
    original->write(path);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path + QStringLiteral("/Media/pipe.png")).constData(), 0644), 0);
    writeFile(dir.filePath(QStringLiteral("secret.png")), "secret");
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("secret.png")), path + QStringLiteral("/Media/link.png")));
    test::makeFolderChain(path, 3);   // a folder that is never opened
    ASSERT_TRUE(QFile::link(path, dir.filePath(QStringLiteral("Shortcut.vantle"))));

    QStringList skipped;
    // Each member is given as the list of names leading to it. Of the nine asked for, three are
    // found and four are named in `skipped`; missing.png and ".." are passed over without a
    // message.
    const auto tree = FileWrapper::readMembers(
        dir.filePath(QStringLiteral("Shortcut.vantle")),
        {{QStringLiteral("Script.json")}, {QStringLiteral("Config.json")}, {QStringLiteral("Media"), QStringLiteral("image1.png")},
         {QStringLiteral("Media"), QStringLiteral("pipe.png")}, {QStringLiteral("Media"), QStringLiteral("link.png")},
         {QStringLiteral("Media"), QStringLiteral("missing.png")}, {QStringLiteral("Script.json"), QStringLiteral("x")},
         {QStringLiteral("d")}, {QStringLiteral("Media"), QStringLiteral("..")}},
        &skipped);
    // Script.json, Config.json and Media. The folder d was asked for by name, but a folder does
    // not count as a member and is not added.
    EXPECT_EQ(tree->children().size(), 3u);
    EXPECT_EQ(tree->child(QStringLiteral("Script.json"))->contents(), QByteArray("{\"cards\":[]}"));
    EXPECT_EQ(tree->child(QStringLiteral("Config.json"))->contents(), QByteArray("{}"));
    const auto media = tree->child(QStringLiteral("Media"));
    ASSERT_TRUE(media);
    // image0.png is in the package too, but nobody asked for it.
    EXPECT_EQ(media->children().size(), 1u);
    EXPECT_EQ(media->child(QStringLiteral("image1.png"))->contents(), QByteArray(100, 'b'));
    // Messages carry the path the caller gave, here the shortcut, and not the package it points
    // to.
    const QString at = QFileInfo(dir.filePath(QStringLiteral("Shortcut.vantle"))).absoluteFilePath();
    // These follow the order of the request, with the pipe before the link, unlike the sorted
    // names that readPackage reports.
    EXPECT_EQ(skipped, (QStringList{at + QStringLiteral("/Media/pipe.png was left out: it is a pipe"),
                                    at + QStringLiteral("/Media/link.png was left out: it is a link"),
                                    at + QStringLiteral("/Script.json was left out: it is not a folder"),
                                    at + QStringLiteral("/d was left out: it is a folder")}));
    // Single members may be missing or of the wrong kind, but a package that is not a folder at
    // all is an exception.
    EXPECT_THROW(FileWrapper::readMembers(path + QStringLiteral("/Script.json"), {{QStringLiteral("Script.json")}}),
                 std::runtime_error);
    test::removeFolderChain(path);
}

namespace {
// A package holding a movie too big to be read when the package is read, opened, and
// then a text edit of the opened tree, as a document makes one before a save.
struct OpenedMovie {
    // The members are initialised in this order and build on each other: path needs dir, and movie
    // needs path. Moving one up would use a value not yet made.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Talk.vantle"));
    QString movie = path + QStringLiteral("/Media/movie.mp4");
    // Three megabytes, 3145728 bytes, so that the movie is not read along with the package.
    QByteArray bytes = QByteArray(3 << 20, 'v');
    std::shared_ptr<FileWrapper> tree;

    OpenedMovie()
    {
        auto original = package("{\"version\":1}", 1);
        original->child(QStringLiteral("Media"))->setChild(QStringLiteral("movie.mp4"), FileWrapper::regularFile(bytes));
        original->write(path);
        // Dated well before now, so that a change made in the same clock tick still
        // gives the file another modification time.
        const struct timespec past[2] = {{978307200, 0}, {978307200, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(movie).constData(), past, 0);
        // Read only after the date has been set: a new modification time counts as a change of the
        // movie, so setting it later would spoil each test from the start. Reading the package
        // back also makes the tree's movie one that comes from the disk and not from `bytes`.
        tree = FileWrapper::readPackage(path);
        // Left unsaved, so the next write has something to do, and version 2 in a saved package
        // shows that this tree was written there.
        tree->child(QStringLiteral("Script.json"))->setContents("{\"version\":2}");
    }
    std::shared_ptr<FileWrapper> openedMovie() const { return tree->child(QStringLiteral("Media"))->child(QStringLiteral("movie.mp4")); }
};

// Shortens the file in place, so the opened movie itself loses its bytes, not just its name.
void cutShort(const QString& path, off_t size) { ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), size), 0); }
} // namespace

TEST(FileWrapper, AMovieReplacedOrDeletedByAnotherProgramAfterOpeningIsStillSavedWhole)
{
    struct Case {
        const char* name;
        std::function<void(OpenedMovie&)> act;
        bool savedElsewhere;   // saved to a new package rather than over the opened one
    };
    // In each case only the movie's name is taken away or given to another file. The file that was
    // opened keeps its bytes, which is what makes a whole save possible. Changes to the opened
    // file itself belong to the next test.
    const std::vector<Case> cases{
        {"replaced by a rename", [](OpenedMovie& m) {
             writeFile(m.dir.filePath(QStringLiteral("other.mp4")), "another program's movie");
             // The rename puts another file under the movie's name in one step and leaves the
             // opened one without a name in the package.
             ASSERT_TRUE(::rename(QFile::encodeName(m.dir.filePath(QStringLiteral("other.mp4"))).constData(),
                                  QFile::encodeName(m.movie).constData()) == 0);
         }, false},
        {"deleted", [](OpenedMovie& m) { ASSERT_TRUE(QFile::remove(m.movie)); }, false},
        {"the whole package deleted", [](OpenedMovie& m) { ASSERT_TRUE(QDir(m.path).removeRecursively()); }, false},
        {"replaced, then saved as a new package", [](OpenedMovie& m) {
             // Without the removal, writeFile would truncate the opened movie itself, and its
             // bytes would be lost for good.
             ASSERT_TRUE(QFile::remove(m.movie));
             writeFile(m.movie, "another program's movie");
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedMovie m;
        c.act(m);
        const QString target = c.savedElsewhere ? m.dir.filePath(QStringLiteral("Copy.vantle")) : m.path;
        // Where the whole package was deleted, this save has to make the folder anew.
        ASSERT_NO_THROW(m.tree->write(target));
        const auto saved = snapshot(target);
        EXPECT_EQ(saved.at(QStringLiteral("Media/movie.mp4")), m.bytes);
        EXPECT_EQ(saved.at(QStringLiteral("Script.json")), QByteArray("{\"version\":2}"));
        // The tree stays usable after the save: its movie can still be read in full.
        EXPECT_EQ(m.openedMovie()->contents(), m.bytes);
    }
}

TEST(FileWrapper, AMovieChangedAfterOpeningIsNamedWhileTheRestIsSavedAndNothingIsLost)
{
    struct Case {
        const char* name;
        std::function<void(OpenedMovie&)> act;
        const char* reason;
    };
    // These cases alter the opened file itself. One of 1000 or 0 bytes is shorter than the movie's
    // 3 MiB and is reported as cut short. The other two keep their length and are told by their
    // modification time, so the touched movie counts as changed although its bytes are the same.
    const std::vector<Case> cases{
        {"cut short", [](OpenedMovie& m) { cutShort(m.movie, 1000); }, "cut short"},
        {"emptied", [](OpenedMovie& m) { cutShort(m.movie, 0); }, "cut short"},
        {"overwritten in place", [](OpenedMovie& m) {
             QFile f(m.movie);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // One byte is overwritten and the length stays, so the size does not give the change
             // away. The file is closed, and the byte written out, when f goes out of scope.
             f.seek(10);
             f.write("x");
         }, "changed"},
        {"touched", [](OpenedMovie& m) { ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(m.movie).constData(), nullptr, 0), 0); },
         "changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedMovie m;
        // A good copy saved elsewhere before the movie was damaged keeps its movie.
        const QString copy = m.dir.filePath(QStringLiteral("Copy.vantle"));
        auto good = FileWrapper::readPackage(m.path);
        {
            // Not linked, so the damage below cannot reach it.
            auto media = good->child(QStringLiteral("Media"));
            // Going through the bytes gives a member with no file behind it, which leaves a save
            // nothing to link to.
            media->setChild(QStringLiteral("movie.mp4"), FileWrapper::regularFile(media->child(QStringLiteral("movie.mp4"))->contents()));
        }
        good->write(copy);
        c.act(m);
        // Taken after the damage: this is what the opened package has to go on holding, since a
        // failed save must not alter the movie any further.
        const QByteArray damaged = snapshot(m.path).at(QStringLiteral("Media/movie.mp4"));
        const QString fresh = m.dir.filePath(QStringLiteral("New.vantle"));

        // The three targets are the opened package with the damaged movie, another package that
        // has a good movie, and one that does not exist yet. The same tree is written to each, so
        // one failed save must not spoil the next.
        for (const QString& target : {m.path, copy, fresh}) {
            SCOPED_TRACE(target.toStdString());
            try {
                m.tree->write(target);
                ADD_FAILURE() << "saved without a word";
            } catch (const std::runtime_error& e) {
                const std::string what = e.what();
                EXPECT_NE(what.find("\"Media/movie.mp4\""), std::string::npos) << what;
                EXPECT_NE(what.find(c.reason), std::string::npos) << what;
                EXPECT_NE(what.find("everything else was saved"), std::string::npos) << what;
            }
            // The new script is in every target in spite of the exception.
            EXPECT_EQ(snapshot(target).at(QStringLiteral("Script.json")), QByteArray("{\"version\":2}"));
            EXPECT_EQ(snapshot(target).at(QStringLiteral("Media/image0.png")), QByteArray(100, 'a'));
        }
        // Each package keeps the movie it held; the new one has none rather than a cut one.
        EXPECT_EQ(snapshot(m.path).at(QStringLiteral("Media/movie.mp4")), damaged);
        EXPECT_EQ(snapshot(copy).at(QStringLiteral("Media/movie.mp4")), m.bytes);
        EXPECT_FALSE(QFileInfo::exists(fresh + QStringLiteral("/Media/movie.mp4")));
        EXPECT_EQ(QDir(m.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("Copy.vantle"), QStringLiteral("New.vantle"), QStringLiteral("Talk.vantle")}));
        // Reading it says so too, and gives nothing rather than a cut movie.
        EXPECT_THROW(m.openedMovie()->readContents(), std::runtime_error);
        EXPECT_TRUE(m.openedMovie()->contents().isEmpty());
        // A movie that cannot be read is equal to nothing, not even to the bytes it once had, and
        // comparing it does not throw.
        EXPECT_FALSE(FileWrapper::sameContents(*m.openedMovie(), *FileWrapper::regularFile(m.bytes)));
    }
}

TEST(FileWrapper, AFileFromOutsideAPackageIsCopiedSoThatChangingTheOriginalReachesNoSave)
{
    // A movie dropped from the user's own folder, and music chosen for a cue.
    for (const qsizetype size : {qsizetype(3) << 20, qsizetype(20) << 10}) {
        // The two sizes, 3 MiB and 20 KiB, lie on either side of the 64 KiB up to which the last
        // test below expects a file to be read at once.
        SCOPED_TRACE(size);
        QTemporaryDir dir;
        const QByteArray bytes(size, 'c');
        const QString original = usersMovie(dir, bytes);
        ASSERT_TRUE(QFileInfo::exists(original));

        auto tree = package("{\"version\":1}", 1);
        // read also takes a single file, which becomes an ordinary member of the tree.
        tree->child(QStringLiteral("Media"))->setChild(QStringLiteral("clip.mp4"), FileWrapper::read(original));
        const QString path = dir.filePath(QStringLiteral("Talk.vantle"));
        const QString member = path + QStringLiteral("/Media/clip.mp4");
        tree->write(path);
        // A hard link would share the inode, and then the edit below would change the saved
        // package along with the original.
        EXPECT_NE(inodeOf(member), inodeOf(original));

        // The user's editor rewrites the original in place, and a tool touches it.
        {
            QFile f(original);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(10);
            f.write("x");
        }
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(original).constData(), nullptr, 0), 0);
        EXPECT_EQ(snapshot(path).at(QStringLiteral("Media/clip.mp4")), bytes);

        // Later saves, in place and as another package, go on with the package's own file.
        tree->child(QStringLiteral("Script.json"))->setContents("{\"version\":2}");
        // By now the tree has to go by the package's copy. If it still went by the original, whose
        // time and bytes have changed, this save would throw as in the test before.
        ASSERT_NO_THROW(tree->write(path));
        tree->child(QStringLiteral("Media"))->setChild(QStringLiteral("image9.png"), FileWrapper::regularFile("new"));
        ASSERT_NO_THROW(tree->write(path));
        const QString copy = dir.filePath(QStringLiteral("Copy.vantle"));
        ASSERT_NO_THROW(tree->write(copy));
        EXPECT_EQ(snapshot(copy).at(QStringLiteral("Media/clip.mp4")), bytes);
        EXPECT_EQ(snapshot(path).at(QStringLiteral("Script.json")), QByteArray("{\"version\":2}"));
        EXPECT_NE(inodeOf(copy + QStringLiteral("/Media/clip.mp4")), inodeOf(original));
        EXPECT_EQ(tree->child(QStringLiteral("Media"))->child(QStringLiteral("clip.mp4"))->contents(), bytes);
    }
}

TEST(FileWrapper, AnUnchangedMovieIsNeitherReadWhenOpenedNorCopiedWhenTheTextIsSaved)
{
    OpenedMovie m;
    // The inode is the witness for both saves: a copied movie would be a new file with another
    // number.
    const ino_t movie = inodeOf(m.movie);
    // Replaced in place: the movie keeps its inode (no byte of it was written), and a
    // package saved elsewhere links it rather than copying it.
    m.tree->write(m.path);
    EXPECT_EQ(inodeOf(m.movie), movie);
    m.tree->write(m.dir.filePath(QStringLiteral("Copy.vantle")));
    // Both packages now hold the same file under two names, so the second one cost no copying of
    // the movie.
    EXPECT_EQ(inodeOf(m.dir.filePath(QStringLiteral("Copy.vantle/Media/movie.mp4"))), movie);
    EXPECT_TRUE(FileWrapper::sameContents(*m.openedMovie(), *FileWrapper::regularFile(m.bytes)));
    // Differs in the last byte only, so a comparison that looked just at the size or the beginning
    // would wrongly call the two equal.
    QByteArray other = m.bytes;
    other[qsizetype(other.size() - 1)] = 'w';
    EXPECT_FALSE(FileWrapper::sameContents(*m.openedMovie(), *FileWrapper::regularFile(other)));
}

TEST(FileWrapper, SavingOverAPackageHoldingAFolderChainTensOfThousandsDeepRemovesTheOldOneAndNothingOutside)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Talk.vantle"));
    package("{\"version\":1}", 1)->write(path);
    const QString outside = dir.filePath(QStringLiteral("secret.txt"));
    writeFile(outside, "secret");
    // A symbolic link from the old package to a file beside it. Removing the old package has to
    // take away the link and leave its target alone.
    ASSERT_TRUE(QFile::link(outside, path + QStringLiteral("/Media/secret.png")));
    const test::HostileMembers odd(path);

    auto tree = FileWrapper::readPackage(path);
    tree->child(QStringLiteral("Script.json"))->setContents("{\"version\":2}");
    ASSERT_NO_THROW(tree->write(path));

    // The link is not among the files: it was left out when the package was read, so the saved
    // tree does not bring it back.
    EXPECT_EQ(snapshot(path), (std::map<QString, QByteArray>{{QStringLiteral("Script.json"), "{\"version\":2}"},
                                                             {QStringLiteral("Media/image0.png"), QByteArray(100, 'a')}}));
    // The previous package went whole, and only what was inside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("secret.txt"), QStringLiteral("Talk.vantle")}));
    // It is not enough that the name is still there; the file must not have been emptied either.
    EXPECT_EQ(snapshot(dir.path()).at(QStringLiteral("secret.txt")), QByteArray("secret"));
}

TEST(FileWrapper, AMemberSharingItsFileWithOneOutsideThePackageIsCopiedByTheNextSave)
{
    // An earlier version linked imported media to the user's own files.
    struct Case {
        const char* name;
        std::function<void(FileWrapper& tree)> change;
        bool savedElsewhere;
    };
    // Even the save with no change at all has to part the member from the user's file, since an
    // edit of the original would otherwise still reach the package.
    const std::vector<Case> cases{
        {"nothing changed", [](FileWrapper&) {}, false},
        {"only the script changed", [](FileWrapper& t) { t.child(QStringLiteral("Script.json"))->setContents("{}"); }, false},
        {"the script and a picture changed",
         [](FileWrapper& t) {
             t.child(QStringLiteral("Script.json"))->setContents("{}");
             t.child(QStringLiteral("Media"))->child(QStringLiteral("image0.png"))->setContents("new");
         },
         false},
        {"saved as another package", [](FileWrapper&) {}, true},
    };
    for (const qsizetype size : {qsizetype(3) << 20, qsizetype(20) << 10}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << size << " bytes");
            QTemporaryDir dir;
            const QByteArray bytes(size, 'c');
            const QString original = usersMovie(dir, bytes);
            ASSERT_TRUE(QFileInfo::exists(original));
            const QString path = dir.filePath(QStringLiteral("Talk.vantle"));
            package("{\"version\":1}", 1)->write(path);
            // A hard link, not a symbolic one: both names stand for the same file, and the reader
            // sees an ordinary member that is not left out.
            ASSERT_EQ(::link(QFile::encodeName(original).constData(),
                             QFile::encodeName(path + QStringLiteral("/Media/clip.mp4")).constData()),
                      0);
            // Makes sure that the file really is shared, as the check for different inodes after
            // the save would otherwise prove nothing.
            ASSERT_EQ(inodeOf(path + QStringLiteral("/Media/clip.mp4")), inodeOf(original));

            auto tree = FileWrapper::readPackage(path);
            c.change(*tree);
            const QString target = c.savedElsewhere ? dir.filePath(QStringLiteral("Copy.vantle")) : path;
            ASSERT_NO_THROW(tree->write(target));
            const QString member = target + QStringLiteral("/Media/clip.mp4");
            EXPECT_NE(inodeOf(member), inodeOf(original));

            // The user's editor rewrites the original in place.
            {
                // Writes through the user's name without replacing the file, which would show in
                // the package if the two still shared it.
                QFile f(original);
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                f.seek(10);
                f.write("x");
            }
            EXPECT_EQ(snapshot(target).at(QStringLiteral("Media/clip.mp4")), bytes);
            EXPECT_EQ(tree->child(QStringLiteral("Media"))->child(QStringLiteral("clip.mp4"))->contents(), bytes);
            // The package's own file is linked again from now on.
            const ino_t own = inodeOf(member);
            tree->child(QStringLiteral("Script.json"))->setContents("{\"version\":3}");
            // Together with the script this makes more than one difference, so the package is
            // swapped as a whole. An unchanged inode after that means the member was linked into
            // the new folder and not merely left lying in the old one.
            tree->child(QStringLiteral("Media"))->setChild(QStringLiteral("image9.png"), FileWrapper::regularFile("new"));
            ASSERT_NO_THROW(tree->write(target));
            EXPECT_EQ(inodeOf(member), own);
            EXPECT_EQ(snapshot(target).at(QStringLiteral("Media/clip.mp4")), bytes);
        }

        // Rewritten through the other name after the package was opened: a big member, not
        // read yet, is named by the save, which keeps what the package holds by now; a small
        // one was read when the package was. Either way it is a file of the package's own.
        QTemporaryDir dir;
        const QString original = dir.filePath(QStringLiteral("clip.mp4"));
        writeFile(original, QByteArray(size, 'c'));
        const struct timespec past[2] = {{978307200, 0}, {978307200, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(original).constData(), past, 0);
        const QString path = dir.filePath(QStringLiteral("Talk.vantle"));
        package("{\"version\":1}", 1)->write(path);
        const QString member = path + QStringLiteral("/Media/clip.mp4");
        ASSERT_EQ(::link(QFile::encodeName(original).constData(), QFile::encodeName(member).constData()), 0);
        auto tree = FileWrapper::readPackage(path);
        // Done between opening and saving. The file is rewritten in place, so the member in the
        // package now holds 'e's as well, with the length unchanged.
        writeFile(original, QByteArray(size, 'e'));
        tree->child(QStringLiteral("Script.json"))->setContents("{}");
        // 64 KiB is 65536 bytes: the 20 KiB file, 20480 bytes, was read with the package and still
        // has its 'c's in memory, while the 3 MiB one was left on disk and its old bytes are gone.
        const bool readWithThePackage = size <= (qsizetype(64) << 10);
        if (readWithThePackage) EXPECT_NO_THROW(tree->write(path));
        else EXPECT_THROW(tree->write(path), std::runtime_error);
        // The small member is saved as it was when opened. For the big one the save throws, and
        // the package keeps the 'e's it holds by now.
        const QByteArray kept(size, readWithThePackage ? 'c' : 'e');
        // Holds for the save that threw as well: even then the member becomes a separate file.
        EXPECT_NE(inodeOf(member), inodeOf(original));
        EXPECT_EQ(snapshot(path).at(QStringLiteral("Media/clip.mp4")), kept);
        // A last rewrite of the original shows that the two are really parted, as none of the 'f's
        // may turn up in the package.
        writeFile(original, QByteArray(size, 'f'));
        EXPECT_EQ(snapshot(path).at(QStringLiteral("Media/clip.mp4")), kept);
    }
}
