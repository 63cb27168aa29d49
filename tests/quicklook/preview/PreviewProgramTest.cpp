// The previewer program drawing a document into a picture: an 800 x 800 PNG of the cards
// for every fixture document, and for a broken one "No", a failing exit and no file.
#include "tests/quicklook/SettingsFolder.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct PreviewRun {
    int exitCode = -1;
    QByteArray output;
};

PreviewRun runPreview(const QStringList& arguments,
                      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));   // the program picks its own for pictures
    environment.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VANTLE_PREVIEWER), arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << process.errorString().toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), process.readAllStandardOutput()};
}

TEST(PreviewProgramTest, DrawsEveryFixtureDocumentIntoAPicture)
{
    QTemporaryDir out;
    for (const char* document : {"Lecture.vantle", "Notes.tarquelle", "Damaged.vantle", "Older Talk.bundle"}) {
        SCOPED_TRACE(document);
        const QString picture = out.filePath(QString::fromUtf8(document) + ".png");
        const auto run = runPreview({vantle::test::fixturePath("documents/" + QString::fromUtf8(document)), "--png", picture});
        EXPECT_EQ(run.exitCode, 0);
        QImage image;
        ASSERT_TRUE(image.load(picture, "PNG"));
        EXPECT_EQ(image.size(), QSize(800, 800));
    }
}

TEST(PreviewProgramTest, ABrokenDocumentFailsAndLeavesNoPicture)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("NoScript.vantle/Media");
    const QString picture = dir.filePath("preview.png");
    const auto run = runPreview({dir.filePath("NoScript.vantle"), "--png", picture});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.contains("No\n"));
    EXPECT_FALSE(QFile::exists(picture));
    for (const QStringList& wrong : {QStringList{"--png"}, QStringList{"a", "b"}, QStringList{"a", "--jpeg", "b"}})
        EXPECT_EQ(runPreview(wrong).exitCode, 2) << wrong.join(' ').toStdString();
}

// Previewing any document, downloaded ones too, leaves the user's settings (among them
// the production software new scripts start with, which the fixtures' scripts name)
// byte for byte as they were, and makes none where there were none.
TEST(PreviewProgramTest, LeavesTheSettingsAsTheyWere)
{
    vantle::test::expectSettingsUntouched(
        [](const vantle::test::SettingsFolder& folder, const QString& document) {
            QTemporaryDir out;
            EXPECT_EQ(runPreview({document, "--png", out.filePath("preview.png")}, folder.environment()).exitCode, 0);
        });
}

} // namespace
