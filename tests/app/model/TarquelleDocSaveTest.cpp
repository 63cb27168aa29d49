// Saving a document when the disk or another program lets it down: folders that cannot
// be synced, the temporaries a save killed part-way left beside the package, and a movie
// truncated under the open document.
#include "app/model/TarquelleDoc.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "platform/core/Json.h"
#include "tests/support/FolderSyncProbe.h"
#include "tests/support/HostileMembers.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace vantle {
namespace {

using test::FolderSyncProbe;

QString lecture() { return test::fixturePath(QStringLiteral("documents/Lecture.vantle")); }

QByteArray scriptOf(const TarquelleDoc& doc) { return json::dump(doc.script()->toJson()); }

QStringList besides(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(TarquelleDocSave, AFolderThatCannotBeSyncedFailsTheSaveAndLosesNothing)
{
    struct Case {
        const char* name;
        std::function<void(TarquelleDoc&)> change;
        bool replacedWhole;   // more than one file differs: the package is swapped as a whole
    };
    const Case cases[] = {
        {"only the script changed", [](TarquelleDoc& doc) { doc.script()->cards()[0]->setText(QStringLiteral("Changed")); },
         false},
        {"a card with its movie removed",
         [](TarquelleDoc& doc) { doc.script()->deleteCard(*doc.script()->cards()[1], doc.undoManager()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Saved.vantle"));
        const auto doc = TarquelleDoc::read(lecture());
        doc->write(path);
        const QByteArray before = scriptOf(*doc);
        c.change(*doc);
        const QByteArray after = scriptOf(*doc);

        FolderSyncProbe::reset();
        FolderSyncProbe::failFolders = true;
        EXPECT_THROW(doc->write(path), std::runtime_error);
        FolderSyncProbe::reset();

        const QByteArray onDisk = scriptOf(*TarquelleDoc::read(path));
        if (c.replacedWhole) EXPECT_EQ(onDisk, before);
        else EXPECT_TRUE(onDisk == before || onDisk == after);
        EXPECT_EQ(besides(dir), QStringList{QStringLiteral("Saved.vantle")});
        // The open document still holds everything, and the next save goes through.
        doc->write(path);
        EXPECT_EQ(scriptOf(*TarquelleDoc::read(path)), after);
    }

    QTemporaryDir dir;
    FolderSyncProbe::failFolders = true;
    EXPECT_THROW(TarquelleDoc::read(lecture())->write(dir.filePath(QStringLiteral("New.vantle"))), std::runtime_error);
    FolderSyncProbe::reset();
}

TEST(TarquelleDocSave, WhatAKilledSaveLeftBesideThePackageGoesWithTheNextSave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Saved.vantle"));
    const auto doc = TarquelleDoc::read(lecture());
    doc->write(path);
    // A half-built package and a half-written replacement file, as a killed save leaves them.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral(".Saved.vantle.Ab12Cd/new/Media")));
    QFile half(dir.filePath(QStringLiteral(".Saved.vantle.Ab12Cd/new/Media/clip.mov")));
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    half.close();
    QFile replacement(dir.filePath(QStringLiteral(".Saved.vantle.Xy34Zw")));
    ASSERT_TRUE(replacement.open(QIODevice::WriteOnly));
    replacement.close();

    for (int save = 0; save < 2; ++save) {   // in place, then as a whole tree
        SCOPED_TRACE(save);
        doc->script()->cards()[0]->setText(QStringLiteral("Changed %1").arg(save));
        if (save == 1) doc->script()->deleteCard(*doc->script()->cards()[1], doc->undoManager());
        doc->write(path);
        EXPECT_EQ(besides(dir), QStringList{QStringLiteral("Saved.vantle")});
        if (save == 0) {
            ASSERT_TRUE(replacement.open(QIODevice::WriteOnly));
            replacement.close();
        }
    }
    EXPECT_EQ(scriptOf(*TarquelleDoc::read(path)), scriptOf(*doc));
}

TEST(TarquelleDocSave, APackageAndAKilledSavesLeftoversHoldingFoldersTensOfThousandsDeepGoWithoutTouchingAnythingOutside)
{
    QTemporaryDir dir, elsewhere;
    const QString path = dir.filePath(QStringLiteral("Saved.vantle"));
    const auto doc = TarquelleDoc::read(lecture());
    doc->write(path);
    const QString secret = elsewhere.filePath(QStringLiteral("secret.txt"));
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("secret");
    file.close();
    for (const QString& folder : {path + QStringLiteral("/Media/Deep"), dir.filePath(QStringLiteral(".Saved.vantle.Ab12Cd/new/Media"))}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::link(secret, folder + QStringLiteral("/secret.png")));
        ASSERT_TRUE(QFile::link(elsewhere.path(), folder + QStringLiteral("/elsewhere")));
        test::makeFolderChain(folder, test::HostileMembers::depth);
    }

    doc->script()->cards()[0]->setText(QStringLiteral("Changed"));
    ASSERT_NO_THROW(doc->write(path));
    EXPECT_EQ(besides(dir), QStringList{QStringLiteral("Saved.vantle")});
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("/Media/Deep")));
    EXPECT_EQ(scriptOf(*TarquelleDoc::read(path)), scriptOf(*doc));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("secret"));
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("secret.txt")});
}

// The open document holds its movie open, never mapped and never in memory: a movie that
// another program cuts short through a handle of its own can crash nothing, and no save
// writes the cut movie. The save says which file and why, and saves the rest.
TEST(TarquelleDocSave, AMovieCutShortByAnotherProgramIsNamedWhileTheRestIsSaved)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Saved.vantle"));
    TarquelleDoc::read(lecture())->write(path);
    const QString movie = path + QStringLiteral("/Media/clip.mov");
    QByteArray bytes(3 << 20, Qt::Uninitialized);   // well past what is read when the package is
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
    {
        // A file of its own: the package's files may be links to the fixture's.
        QFile::remove(movie);
        QFile f(movie);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    const auto doc = TarquelleDoc::read(path);
    doc->script()->cards().front()->setText(QStringLiteral("Edited"));

    // Another program cuts the file short through a handle of its own.
    const int other = ::open(QFile::encodeName(movie).constData(), O_WRONLY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::ftruncate(other, 4096), 0);
    ::close(other);

    EXPECT_TRUE(doc->container()->child(QStringLiteral("clip.mov"))->contents().isEmpty());
    const QString copy = dir.filePath(QStringLiteral("Copy.vantle"));
    for (const QString& target : {path, copy}) {
        SCOPED_TRACE(target.toStdString());
        try {
            doc->write(target);
            ADD_FAILURE() << "the cut movie was saved";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("\"Media/clip.mov\""), std::string::npos) << message;
            EXPECT_NE(message.find("cut short"), std::string::npos) << message;
        }
        EXPECT_EQ(TarquelleDoc::read(target)->script()->cards().front()->text(), QStringLiteral("Edited"));
    }
    // The package keeps the file it holds; the new one gets no cut movie.
    EXPECT_EQ(QFileInfo(movie).size(), 4096);
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("/Media/clip.mov")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("Copy.vantle"), QStringLiteral("Saved.vantle")}));
}

} // namespace
} // namespace vantle
