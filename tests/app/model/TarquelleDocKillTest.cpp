// A save killed with SIGKILL at any moment: the package then opens as the old or the
// new document, whole. A helper process saves a document with a large movie over and
// over; it is killed after a random delay, and the package opened, many times.
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/FileWrapper.h"
#include "tests/app/model/helpers/SaveVersion.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <signal.h>
#include <thread>

namespace vantle {
namespace {

QStringList mediaNames(const TarquelleDoc& doc)
{
    QStringList names;
    for (const auto& [name, file] : doc.container()->children()) names.push_back(name);
    return names;
}

TEST(TarquelleDocKill, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewDocumentWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Talk.vantle"));
    {
        const auto doc = TarquelleDoc::read(test::fixturePath(QStringLiteral("documents/Lecture.vantle")));
        doc->script()->cards().front()->setText(test::versionText(0));
        doc->container()->setChild(QStringLiteral("clip.mov"), FileWrapper::regularFile(test::movieFor(0)));
        doc->write(path);
    }
    const QStringList media = mediaNames(*TarquelleDoc::read(path));

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, 30000);   // microseconds after the first save
    int lastSaved = 0;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        QProcess saver;
        saver.start(QStringLiteral(VANTLE_KEEP_SAVING), {path});
        ASSERT_TRUE(saver.waitForStarted());
        // Killed while it saves, not while it is still opening the document.
        while (!saver.canReadLine() && saver.state() == QProcess::Running) saver.waitForReadyRead(5000);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(pid_t(saver.processId()), SIGKILL);
        ASSERT_TRUE(saver.waitForFinished());
        ASSERT_EQ(saver.exitStatus(), QProcess::CrashExit) << saver.readAllStandardError().toStdString();
        for (const QByteArray& line : saver.readAllStandardOutput().split('\n'))
            if (line.startsWith("saved ")) lastSaved = std::max(lastSaved, line.mid(6).toInt());

        std::shared_ptr<TarquelleDoc> opened;
        ASSERT_NO_THROW(opened = TarquelleDoc::read(path));
        const int version = test::versionOf(opened->script()->cards().front()->text());
        // The last save it reported, or the one it was making when it was killed.
        EXPECT_TRUE(version == lastSaved || version == lastSaved + 1) << version << " after " << lastSaved;
        EXPECT_EQ(mediaNames(*opened), media);
        EXPECT_TRUE(opened->container()->child(QStringLiteral("clip.mov"))->contents() == test::movieFor(version));
        lastSaved = version;
    }
    EXPECT_GE(lastSaved, 25);   // every round saved at least once before it was killed

    // The next save clears away whatever the killed ones left beside the package.
    TarquelleDoc::read(path)->write(path);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' '),
              QStringLiteral("Talk.vantle"));
}

} // namespace
} // namespace vantle
