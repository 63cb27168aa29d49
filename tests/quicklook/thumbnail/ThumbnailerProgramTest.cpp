// The thumbnailer program as the desktop's thumbnail service runs it, from the entry the
// package installs: a PNG of the size asked for, or a non-zero exit and no file at all.
#include "quicklook/thumbnail/ThumbnailCommand.h"

#include "quicklook/thumbnail/ThumbnailProvider.h"
#include "tests/quicklook/SettingsFolder.h"
#include "tests/quicklook/thumbnail/ThumbnailInk.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantle;

namespace {

// Starts the built thumbnailer as a child process and judges it by exit code, error text and the
// files it leaves. runAsTheDesktopDoes takes the arguments from the packaged entry's Exec line,
// fills in size, input and output and passes them to runThumbnailer, so a change to that line
// reaches these tests. Argument checking is tested mainly through ThumbnailCommand::parse, without
// a child process.
struct ProgramRun {
    int exitCode = -1;
    QString errors;
};

ProgramRun runThumbnailer(const QStringList& arguments,
                          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VANTLE_THUMBNAILER), arguments);
    // waitForFinished is also false when the program could not be started, so a missing executable
    // is reported here.
    EXPECT_TRUE(process.waitForFinished(60000)) << process.errorString().toStdString();
    // A crash must not pass for a refusal, since the failure tests look only for a code that is
    // not zero.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

// The installed entry's values by key.
QMap<QString, QString> thumbnailerEntry()
{
    QFile file(QStringLiteral(VANTLE_PACKAGING_DIR "/vantle-kestrune.thumbnailer"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, QString> values;
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    EXPECT_EQ(lines.value(0), QStringLiteral("[Thumbnailer Entry]"));
    for (const QString& line : lines.mid(1)) {
        // The first = divides key from value, so a value may hold more of them. Blank lines and
        // lines without a key are dropped, and a repeated key keeps its last value.
        const int equals = line.indexOf('=');
        if (equals > 0) values.insert(line.left(equals), line.mid(equals + 1));
    }
    return values;
}

// Runs the entry's Exec line the way the thumbnail service fills it in.
ProgramRun runAsTheDesktopDoes(int size, const QString& input, const QString& output)
{
    // The line is split before the placeholders are replaced, so a path with a space, such as
    // Older Talk.bundle, stays one argument.
    QStringList exec = thumbnailerEntry().value("Exec").split(' ');
    EXPECT_EQ(exec.value(0), QFileInfo(QStringLiteral(VANTLE_THUMBNAILER)).fileName());
    // The entry's bare program name is compared and then dropped, because runThumbnailer supplies
    // the built program itself.
    exec.removeFirst();
    for (QString& argument : exec) {
        if (argument == QLatin1String("%s")) argument = QString::number(size);
        else if (argument == QLatin1String("%i")) argument = input;
        else if (argument == QLatin1String("%o")) argument = output;
    }
    return runThumbnailer(exec);
}

TEST(ThumbnailerProgramTest, TheEntryNamesTheProgramAndTheDocumentTypes)
{
    const auto entry = thumbnailerEntry();
    EXPECT_EQ(entry.value("TryExec"), QFileInfo(QStringLiteral(VANTLE_THUMBNAILER)).fileName());
    EXPECT_EQ(entry.value("Exec"), QFileInfo(QStringLiteral(VANTLE_THUMBNAILER)).fileName() + " -s %s %i %o");
    QFile mime(QStringLiteral(VANTLE_PACKAGING_DIR "/oskavel-vantle.xml"));
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    const QString declared = QString::fromUtf8(mime.readAll());
    const QStringList types = entry.value("MimeType").split(';', Qt::SkipEmptyParts);
    EXPECT_TRUE(types.contains("application/x-tarquelle"));
    // The closing quote in the search text keeps a type from matching a longer one that begins the
    // same way.
    for (const QString& type : types)
        EXPECT_TRUE(declared.contains("type=\"" + type + "\"")) << type.toStdString() << " is not a declared type";
}

TEST(ThumbnailerProgramTest, WritesTheTextPictureOfTheSizeAskedForForEveryFixtureDocument)
{
    QTemporaryDir out;
    const char* documents[] = {"Lecture.vantle", "Notes.tarquelle", "Damaged.vantle", "Older Talk.bundle"};
    for (const char* document : documents) {
        // Four documents at these two sizes make the eight files counted at the end, where hidden
        // ones are included so that a leftover temporary file would show.
        for (const int size : {128, 256}) {
            SCOPED_TRACE(std::string(document) + " at " + std::to_string(size));
            const QString output = out.filePath(QStringLiteral("%1-%2.png").arg(QString::fromUtf8(document)).arg(size));
            const QString input = test::fixturePath("documents/" + QString::fromUtf8(document));
            const ProgramRun run = runAsTheDesktopDoes(size, input, output);
            EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
            QImage picture;
            ASSERT_TRUE(picture.load(output, "PNG"));
            EXPECT_EQ(picture.size(), QSize(size, size));
            EXPECT_GT(test::inkIn(picture, ThumbnailProvider::textRect(picture.size()).toAlignedRect()), 0);
            EXPECT_EQ(test::inkOutsideTextAndBadge(picture), 0);
            // The file holds the drawing itself, transparency included.
            const auto drawn = ThumbnailProvider::drawThumbnail(input, QSize(size, size));
            ASSERT_TRUE(drawn);
            // Both sides are converted to one format because the PNG reader chooses its own, which
            // need not be the one drawn in.
            EXPECT_EQ(picture.convertToFormat(QImage::Format_ARGB32), drawn->convertToFormat(QImage::Format_ARGB32));
        }
    }
    // Nothing but the pictures is left beside them.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 8);
}

TEST(ThumbnailerProgramTest, ABrokenDocumentExitsNonZeroAndLeavesNoFile)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("NoScript.vantle/Media");
    QFile cut(dir.filePath("cut.tarquelle"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(R"({"cards":[{"text":)");
    cut.close();
    // The output gets a folder of its own, so the input files do not count when it is checked for
    // being empty.
    QDir(dir.path()).mkpath("out");
    const QString outputs = dir.filePath("out");
    for (const QString& input : {dir.filePath("cut.tarquelle"), dir.filePath("NoScript.vantle"), dir.filePath("gone.tarquelle")}) {
        SCOPED_TRACE(input.toStdString());
        const ProgramRun run = runAsTheDesktopDoes(128, input, outputs + "/thumbnail.png");
        EXPECT_NE(run.exitCode, 0);
        EXPECT_FALSE(run.errors.isEmpty());
        EXPECT_TRUE(QDir(outputs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
    // An output that cannot be written is a failure too, not a success without a file.
    const ProgramRun unwritable = runAsTheDesktopDoes(128, test::fixturePath("documents/Notes.tarquelle"),
                                               dir.filePath("no/such/folder/thumbnail.png"));
    // Notes.tarquelle is a readable document, so it is the missing folder that has to make this
    // run fail.
    EXPECT_NE(unwritable.exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("no/such/folder/thumbnail.png")));
}

TEST(ThumbnailerProgramTest, AFailureLeavesAnEarlierPictureAsItWas)
{
    QTemporaryDir dir;
    const QString output = dir.filePath("thumbnail.png");
    ASSERT_EQ(runAsTheDesktopDoes(64, test::fixturePath("documents/Notes.tarquelle"), output).exitCode, 0);
    QFile before(output);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray earlier = before.readAll();
    before.close();
    // The second run names the same output but a missing input, so the output may not be emptied
    // or replaced before the document has been read.
    EXPECT_NE(runAsTheDesktopDoes(64, dir.filePath("gone.tarquelle"), output).exitCode, 0);
    QFile after(output);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), earlier);
}

TEST(ThumbnailerProgramTest, ArgumentsOtherThanSizeInputAndOutputAreRefused)
{
    // Parsing accepts paths that need not exist. Sizes run from 1 to 4096, with 0 and 4097 just
    // outside; an input may be a plain path or a file URL, but not an empty string or a URL naming
    // another host.
    const struct {
        QStringList arguments;
        bool accepted;
    } cases[] = {
        {{"-s", "128", "/a/in.tarquelle", "/b/out.png"}, true},
        {{"-s", "1", "in", "out"}, true},
        {{"-s", "4096", "in", "out"}, true},
        {{"-s", "4097", "in", "out"}, false},
        {{"-s", "0", "in", "out"}, false},
        {{"-s", "-5", "in", "out"}, false},
        {{"-s", "big", "in", "out"}, false},
        {{"-x", "128", "in", "out"}, false},
        {{"-s", "128", "in"}, false},
        {{"-s", "128", "in", "out", "more"}, false},
        {{"-s", "128", "", "out"}, false},
        {{"-s", "128", "file:///a/My%20Talk.tarquelle", "out"}, true},
        {{"-s", "128", "file://elsewhere/a.tarquelle", "out"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(ThumbnailCommand::parse(c.arguments).has_value(), c.accepted);
    }
    // The URL comes out as a local path, its %20 decoded to a space.
    EXPECT_EQ(ThumbnailCommand::parse({"-s", "128", "file:///a/My%20Talk.tarquelle", "out"})->input,
              QStringLiteral("/a/My Talk.tarquelle"));
    // Refused arguments give exit code 2, while the other failures here are only required to be
    // non-zero.
    EXPECT_EQ(runThumbnailer({"-s", "128"}).exitCode, 2);
}

// A file manager runs the thumbnailer on any document it shows, downloaded ones too:
// the user's settings (among them the production software new scripts start with, which
// the fixtures' scripts name) stay byte for byte as they were, and none are made.
TEST(ThumbnailerProgramTest, LeavesTheSettingsAsTheyWere)
{
    test::expectSettingsUntouched(
        [](const test::SettingsFolder& folder, const QString& document) {
            QTemporaryDir out;
            // The program gets the settings folder's environment, which the helper for the entry's
            // Exec line has no way to pass on.
            const auto run = runThumbnailer({"-s", "128", document, out.filePath("thumbnail.png")}, folder.environment());
            // Success is required because a run that stopped early would also leave the settings
            // alone and prove nothing.
            EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        });
}

} // namespace
