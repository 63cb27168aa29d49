// What `cmake --install` gives the desktop for the application: the desktop entry and the
// software-centre metadata beside it, which the desktop's own validators must accept and
// which must agree with each other.
#include "tests/support/Prerequisites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

const QString kDesktopEntry = QStringLiteral("share/applications/oskavel.VantleKestrune.desktop");
const QString kMetainfo = QStringLiteral("share/metainfo/oskavel.VantleKestrune.metainfo.xml");

struct ProgramRun {
    int exitCode = -1;
    QString output;
};

ProgramRun run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) return {-1, program + QStringLiteral(": ") + process.errorString()};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

class DesktopInstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prefix.isValid());
        const ProgramRun install = run(QStringLiteral(VANTLE_CMAKE_COMMAND),
                                {QStringLiteral("--install"), QStringLiteral(VANTLE_BUILD_DIR), QStringLiteral("--prefix"),
                                 prefix.path(), QStringLiteral("--component"), QStringLiteral("desktop")});
        ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();
    }

    QString installed(const QString& file) const { return prefix.filePath(file); }

    // The text of each element named `name` in the installed metadata, with its attributes.
    QList<std::pair<QString, QXmlStreamAttributes>> metainfoElements(const QString& name) const
    {
        QFile file(installed(kMetainfo));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << kMetainfo.toStdString() << " was not installed";
        QList<std::pair<QString, QXmlStreamAttributes>> found;
        QXmlStreamReader xml(&file);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != name) continue;
            const QXmlStreamAttributes attributes = xml.attributes();
            found.append({xml.readElementText().trimmed(), attributes});
        }
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        return found;
    }

    QTemporaryDir prefix;
};

TEST_F(DesktopInstallTest, TheDesktopsValidatorsAcceptTheInstalledFiles)
{
    VANTLE_SKIP_IF_MISSING(vantle::test::missingPrograms({QStringLiteral("appstreamcli"), QStringLiteral("desktop-file-validate")}));
    // The tree as a whole: the metadata is valid and names a desktop entry installed beside it.
    // The application's id predates the rule that ids start with a top-level domain; the
    // validator's warning about that is kept as a note rather than a failure.
    const ProgramRun tree = run(QStringLiteral("appstreamcli"),
                         {QStringLiteral("validate-tree"), QStringLiteral("--no-net"),
                          QStringLiteral("--override=cid-desktopapp-is-not-rdns=info"), prefix.path()});
    EXPECT_EQ(tree.exitCode, 0) << tree.output.toStdString();
    const ProgramRun entry = run(QStringLiteral("desktop-file-validate"), {installed(kDesktopEntry)});
    EXPECT_EQ(entry.exitCode, 0) << entry.output.toStdString();
}

TEST_F(DesktopInstallTest, TheMetadataOffersWhatTheDesktopEntryOpens)
{
    QFile entry(installed(kDesktopEntry));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text)) << kDesktopEntry.toStdString() << " was not installed";
    QSet<QString> opened;
    for (const QByteArray& line : entry.readAll().split('\n'))
        if (line.startsWith("MimeType="))
            for (const QString& type : QString::fromUtf8(line.mid(9)).split(u';', Qt::SkipEmptyParts)) opened.insert(type);
    ASSERT_TRUE(opened.contains(QStringLiteral("x-scheme-handler/vantle")));

    QSet<QString> offered;
    for (const auto& [type, attributes] : metainfoElements(QStringLiteral("mediatype"))) offered.insert(type);
    EXPECT_EQ(offered, opened);

    const auto releases = metainfoElements(QStringLiteral("release"));
    ASSERT_EQ(releases.size(), 1);
    EXPECT_EQ(releases.front().second.value(QStringLiteral("version")).toString(), QStringLiteral(VANTLE_PROJECT_VERSION));
}

// The desktop shows the entry with the icon it names, installed beside it in the fallback
// theme every desktop reads; the program draws its own icons, so the entry has no other.
TEST_F(DesktopInstallTest, TheIconTheDesktopEntryNamesIsInstalled)
{
    QFile entry(installed(kDesktopEntry));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text)) << kDesktopEntry.toStdString() << " was not installed";
    QString icon;
    for (const QByteArray& line : entry.readAll().split('\n'))
        if (line.startsWith("Icon=")) icon = QString::fromUtf8(line.mid(5)).trimmed();
    ASSERT_FALSE(icon.isEmpty());
    const QString file = installed(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(icon));
    ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString() << " was not installed";
    QImageReader reader(file);
    EXPECT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    EXPECT_FALSE(reader.read().isNull()) << reader.errorString().toStdString();
}

// Software centres fetch the screenshots from the web host, where they are published from
// the repository's copies: each must be there, small, and of the size the metadata gives.
TEST_F(DesktopInstallTest, EachScreenshotIsStoredInTheRepositoryAtItsGivenSize)
{
    const auto images = metainfoElements(QStringLiteral("image"));
    ASSERT_FALSE(images.isEmpty());
    for (const auto& [address, attributes] : images) {
        SCOPED_TRACE(address.toStdString());
        const QUrl url(address, QUrl::StrictMode);
        EXPECT_EQ(url.scheme(), QStringLiteral("https"));
        const QFileInfo stored(QDir(QStringLiteral(VANTLE_SCREENSHOTS_DIR)).filePath(url.fileName()));
        ASSERT_TRUE(stored.isFile()) << stored.filePath().toStdString() << " is not in the repository";
        EXPECT_LT(stored.size(), 300 * 1024);
        QImageReader reader(stored.filePath());
        EXPECT_EQ(reader.format(), QByteArray("png"));
        EXPECT_EQ(reader.size(), QSize(attributes.value(QStringLiteral("width")).toInt(),
                                       attributes.value(QStringLiteral("height")).toInt()));
    }
}

} // namespace
