// The document package: opening the three forms (package, older package, single file)
// as the original encoder wrote them, writing, leaving unused media out of written
// packages without losing them from the open document, keeping what could not be read,
// atomic saves, the save event, and the new-document factory.
#include "app/model/TarquelleDoc.h"

#include "app/model/Card.h"
#include "app/model/CardNavigation.h"
#include "app/model/PendingNewDocument.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Json.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/UndoManager.h"
#include "platform/dispatch/MainQueue.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>

namespace vantle {
namespace {

QString documentFixture(const QString& name) { return test::fixturePath(QStringLiteral("documents/") + name); }

// Gives the script as JSON bytes, so two documents compare with one equality check. The
// single-file form must hold exactly these bytes, as EachContentTypeGetsItsForm checks.
QByteArray scriptSnapshot(const TarquelleDoc& doc) { return json::dump(doc.script()->toJson()); }

// Every file below `root` by relative path, with its bytes; folders end with "/".
std::map<QString, QByteArray> treeOnDisk(const QString& root)
{
    std::map<QString, QByteArray> tree;
    // Hidden entries are listed too, so a stray dot file inside a package shows up as a
    // difference. The order of the walk does not matter, because the map sorts by path.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            // The entry has no bytes but still counts: an empty folder that appears or disappears
            // changes the map, and "Media/" cannot be mistaken for a file called "Media".
            tree[relative + QLatin1Char('/')] = {};
        } else {
            QFile f(path);
            // EXPECT rather than ASSERT, because a failed ASSERT returns without a value, which
            // does not compile in a function that returns one.
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            tree[relative] = f.readAll();
        }
    }
    return tree;
}

// Names come in the order children() yields them, and callers compare whole lists, so their
// expected names must be in that order too: capitals first, as "Background.JPG" before
// "background.jpg".
QStringList childNames(const FileWrapper& folder)
{
    QStringList names;
    for (const auto& [name, child] : folder.children()) names.push_back(name);
    return names;
}

Json readJsonFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return json::parse(f.readAll());
}

// --- Opening the forms the original program wrote ---------------------------------------

struct FormCase {
    const char* fixture;
    TarquelleDoc::ContentType type;
    // The expected needsConvertingToBundle(): true for the single file alone, false for both
    // package forms.
    bool needsConverting;
    size_t cards;
    bool ownConfiguration;   // false: the default values
    QStringList media;
};

// The same path goes through contentType() and read(), so each row checks both the form recognised
// from the path and the document built from it.
TEST(TarquelleDocRead, OpensEveryStoredForm)
{
    const FormCase cases[] = {
        {"Lecture.vantle", TarquelleDoc::ContentType::package, false, 3, true,
         {"Background.JPG", "background.jpg", "brand.png", "clip.mov", "fragment.png", "slide-image.png", "theme.mp3",
          "unused.png"}},
        {"Older Talk.bundle", TarquelleDoc::ContentType::olderPackage, false, 2, false, {"map.png", "photo.png"}},
        {"Notes.tarquelle", TarquelleDoc::ContentType::singleFile, true, 1, false, {}},
    };
    const auto defaults = TarquelleDocConfiguration::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString path = documentFixture(QString::fromUtf8(c.fixture));
        EXPECT_EQ(TarquelleDoc::contentType(path), c.type);
        const auto doc = TarquelleDoc::read(path);
        EXPECT_EQ(doc->needsConvertingToBundle(), c.needsConverting);
        EXPECT_EQ(doc->script()->cards().size(), c.cards);
        // Reading drops no media: "unused.png" and both spellings of the background are in the
        // container here. Leaving unused files out is the work of write().
        EXPECT_EQ(childNames(*doc->container()), c.media);
        ASSERT_TRUE(doc->segmentNavigation.get());
        EXPECT_EQ(doc->segmentNavigation.get()->document(), doc.get());
        // A document without a configuration of its own shows the defaults in an object
        // of its own, so editing it reaches no other document.
        EXPECT_NE(doc->configuration(), defaults);
        // Lecture.vantle brings its own settings, whose values
        // PackageValuesSurviveTheOriginalEncodersForms checks. The other two rows must show the
        // default values, compared as JSON because the objects themselves differ.
        if (!c.ownConfiguration) {
            EXPECT_EQ(json::dump(doc->configuration()->toJson()), json::dump(defaults->toJson()));
        }
    }
}

TEST(TarquelleDocRead, PackageValuesSurviveTheOriginalEncodersForms)
{
    const auto doc = TarquelleDoc::read(documentFixture(QStringLiteral("Lecture.vantle")));
    // A reference into the script that doc owns, so doc has to outlive every use of cards.
    const auto& cards = doc->script()->cards();
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[1]->id(), QUuid::fromString(QStringLiteral("A0B1C2D3-E4F5-4607-8819-2A3B4C5D6E7F")));
    EXPECT_EQ(cards[1]->keyCommand.get(), QStringLiteral("⌘2"));
    const auto& slide = cards[1]->slide.get();
    ASSERT_TRUE(slide);
    EXPECT_EQ(slide->absoluteMediaURL.get(), QUrl(QStringLiteral("file:///Users/presenter/Movies/clip.mov")));
    ASSERT_TRUE(slide->mediaItem.get());
    // Exact equality holds because both sides are the float nearest to 0.1. The double 0.1 would
    // not match, since the float widens to about 0.10000000149.
    EXPECT_EQ(slide->mediaItem.get()->volume.get(), 0.1f);
    EXPECT_EQ(slide->mediaItem.get()->opacity.get(), 0.9f);
    EXPECT_EQ(doc->script()->productionSoftware(), ProductionSoftware::obsStudio);
    EXPECT_EQ(doc->configuration()->fontSize.get(), 72.0);
    EXPECT_EQ(doc->configuration()->brandingImage.get(), QStringLiteral("brand.png"));
    EXPECT_EQ(doc->configuration()->slideDesign.get()->name.get(), QStringLiteral("Union"));
}

TEST(TarquelleDocRead, OlderFormsAreMigrated)
{
    const auto older = TarquelleDoc::read(documentFixture(QStringLiteral("Older Talk.bundle")));
    const auto& cards = older->script()->cards();
    ASSERT_EQ(cards.size(), 2u);   // from "segments"
    EXPECT_EQ(cards[0]->text(), QStringLiteral("! map.png\n# The Map\nFirst we look at the map."));
    ASSERT_TRUE(cards[1]->slide.get());
    EXPECT_EQ(cards[1]->slide.get()->layout.get(), Slide::Layout::center);
    EXPECT_EQ(cards[1]->slide.get()->backgroundImageFilename.get(), QStringLiteral("photo.png"));

    const auto single = TarquelleDoc::read(documentFixture(QStringLiteral("Notes.tarquelle")));
    EXPECT_EQ(single->script()->info.get().packSourcePath, QStringLiteral("packs/intro"));
    ASSERT_TRUE(single->script()->cards()[0]->transform.get());
    // Exact comparison is fine here: 12.25 is 49/4, which binary floating point holds without
    // rounding.
    EXPECT_EQ(single->script()->cards()[0]->transform.get()->ty, -12.25);
    // No "productionSoftware", but a card names an OBS scene.
    EXPECT_EQ(single->script()->productionSoftware(), ProductionSoftware::obsStudio);
}

struct BrokenCase {
    const char* what;
    // A function rather than a finished tree, so each row builds its own when the loop reaches it
    // and no tree is shared between reads.
    std::function<std::shared_ptr<FileWrapper>()> root;
    TarquelleDoc::ContentType type;
    bool decodingError;   // CodingError rather than a structural error
};

// Builds a package root in memory, so broken layouts can be handed to read() without touching the
// disk. Names must differ within one call: std::map keeps only the first of two equal keys in the
// list.
std::shared_ptr<FileWrapper> package(std::map<QString, std::shared_ptr<FileWrapper>> children)
{
    auto root = FileWrapper::directory();
    for (auto& [name, child] : children) root->setChild(name, child);
    return root;
}

// The text is measured up to its first zero byte, so this suits JSON and plain words but not
// binary content.
std::shared_ptr<FileWrapper> file(const char* text) { return FileWrapper::regularFile(QByteArray(text)); }

// A script that opens, with no cards. The broken rows vary it, for instance by leaving out "info",
// and the configuration tests use it so that only the configuration can be at fault.
const char* validScript = R"({"info":{"description":"d"},"cards":[]})";

TEST(TarquelleDocRead, BrokenDocumentsFailWithAnErrorAndMakeNoDocument)
{
    using Type = TarquelleDoc::ContentType;
    const BrokenCase cases[] = {
        {"package root is a file", [] { return file(validScript); }, Type::package, false},
        {"no Script.json", [] { return package({{"Media", FileWrapper::directory()}}); }, Type::package, false},
        {"Script.json is a folder", [] { return package({{"Script.json", FileWrapper::directory()}}); }, Type::olderPackage,
         false},
        {"Media is a file", [] { return package({{"Script.json", file(validScript)}, {"Media", file("x")}}); },
         Type::package, false},
        {"Script.json is no JSON", [] { return package({{"Script.json", file("{\"info\":")}}); }, Type::package, true},
        {"Script.json without info", [] { return package({{"Script.json", file(R"({"cards":[]})")}}); },
         Type::package, true},
        {"Script.json with a bad card in both lists",
         [] { return package({{"Script.json", file(R"({"info":{"description":"d"},"cards":[{"text":"no id"}]})")}}); },
         Type::package, true},
        {"single file is a folder", [] { return FileWrapper::directory(); }, Type::singleFile, false},
        {"single file is no script", [] { return file("[1,2,3]"); }, Type::singleFile, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each handler checks the row's flag, so an error of the wrong kind fails the test as
        // surely as no error. CodingError is caught first because handlers are tried in order: if
        // it is itself a runtime_error, the general handler would otherwise take it. ADD_FAILURE
        // does not throw, so the remaining rows still run.
        try {
            TarquelleDoc::read(c.root(), c.type);
            ADD_FAILURE() << "read did not fail";
        } catch (const CodingError& e) {
            EXPECT_TRUE(c.decodingError) << e.what();
            EXPECT_FALSE(QString::fromUtf8(e.what()).isEmpty());
        } catch (const std::runtime_error& e) {
            EXPECT_FALSE(c.decodingError) << e.what();
        }
    }
    EXPECT_THROW(TarquelleDoc::read(documentFixture(QStringLiteral("Missing.vantle"))), std::runtime_error);
}

// A package sent as one file (mailed, downloaded, or copied by a program that does not
// know packages) keeps its name but is a plain file holding the script: it opens as the
// single-file form. A file of that name that holds no script says what it is and why it
// does not open, for both the full reader and the preview's.
TEST(TarquelleDocRead, APlainFileWithThePackageNameOpensAsTheSingleFileForm)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // The QFile is local to the lambda, so it is flushed and closed before the returned path is
    // read. WriteOnly also truncates, which lets the loop below reuse "Broken.vantle" without
    // keeping bytes of the previous row.
    const auto writeFile = [&](const QString& name, const QByteArray& bytes) {
        QFile f(temp.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    QFile fixture(documentFixture(QStringLiteral("Notes.tarquelle")));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // The bytes are those of the single-file fixture and only the extension is the package's, so
    // the result shows that contentType() looks at what is on disk and not just at the name.
    const QString single = writeFile(QStringLiteral("Notes.vantle"), fixture.readAll());

    EXPECT_EQ(TarquelleDoc::contentType(single), TarquelleDoc::ContentType::singleFile);
    EXPECT_EQ(TarquelleDoc::contentType(temp.filePath(QStringLiteral("Not yet saved.vantle"))),
              TarquelleDoc::ContentType::package)
        << "a name not on disk yet is where a package will be written";
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "preview" : "open");
        const auto doc = preview ? TarquelleDoc::readOnly(single, 1 << 20) : TarquelleDoc::read(single);
        EXPECT_TRUE(doc->needsConvertingToBundle());
        ASSERT_EQ(doc->script()->cards().size(), 1u);
        EXPECT_EQ(doc->script()->info.get().packSourcePath, QStringLiteral("packs/intro"));
    }

    struct Broken {
        const char* what;
        QByteArray bytes;
    };
    // The first row gives its length, 8, because the literal contains zero bytes: without it
    // QByteArray would stop at the first one and keep 5. With the padding that file has 72 bytes.
    const Broken cases[] = {
        {"a zipped package", QByteArray("PK\x03\x04\x14\x00\x00\x00", 8) + QByteArray(64, 'x')},
        {"an empty file", QByteArray()},
        {"JSON that is no script", QByteArray("[1,2,3]")},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = writeFile(QStringLiteral("Broken.vantle"), c.bytes);
        for (const bool preview : {false, true}) {
            try {
                preview ? TarquelleDoc::readOnly(path, 1 << 20) : TarquelleDoc::read(path);
                ADD_FAILURE() << "a broken file opened";
            } catch (const std::exception& e) {
                // The handler takes any std::exception and tests the type here, so an error of
                // another kind is reported with its message. The pointer form of dynamic_cast
                // gives null on a mismatch instead of throwing.
                EXPECT_NE(dynamic_cast<const CodingError*>(&e), nullptr) << "a decoding error: " << e.what();
                // Only the start is fixed. What follows the colon depends on why the script did
                // not parse, which differs between the rows.
                EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
                    QStringLiteral("The document is a single file, not a package folder, and its script could not be read: ")))
                    << e.what();
            }
        }
    }
}

// A script whose unknown member "x" holds lists nested so that the text is `levels`
// deep, after a member holding an integer too large for 64 bits when `hugeFirst` is set.
QByteArray deepScript(std::size_t levels, bool hugeFirst)
{
    // The integer is put first so that the parser has already met it when the nesting begins.
    QByteArray text = hugeFirst ? R"({"n":123456789012345678901234567890,)" : "{";
    text += R"("info":{"description":"d"},"cards":[],"x":)";
    // The outer object is one level and the lists are the rest: for 513 levels, 512 opening and
    // 512 closing brackets inside one object. The count must be at least 2, because with 1 the
    // member "x" would have no value and the text would not be JSON.
    text += QByteArray(qsizetype(levels - 1), '[') + QByteArray(qsizetype(levels - 1), ']') + "}";
    return text;
}

TEST(TarquelleDocRead, DeeplyNestedScriptsAreRefusedAsBrokenDocuments)
{
    // Two hundred thousand nested objects, as a hostile file may hold.
    const QByteArray deepObjects = QByteArray("{\"a\":").repeated(200000) + "1" + QByteArray(200000, '}');
    struct Case {
        const char* what;
        QByteArray script;
        bool opens;
    };
    // The rows pair each depth with and without the huge integer, because the limit has to hold in
    // both cases. The two boundary depths, maximumDepth and maximumDepth + 1, pin the limit
    // exactly: the first opens, the second is refused. The rows of 200000 levels must end in an
    // ordinary error and not exhaust the stack.
    const Case cases[] = {
        {"nested objects", deepObjects, false},
        {"nested objects after a huge integer", "{\"n\":123456789012345678901234567890,\"a\":" + deepObjects + "}", false},
        {"a valid script far too deep after a huge integer", deepScript(200000, true), false},
        {"one level beyond the limit", deepScript(json::maximumDepth + 1, false), false},
        {"one level beyond the limit after a huge integer", deepScript(json::maximumDepth + 1, true), false},
        {"at the limit", deepScript(json::maximumDepth, false), true},
        {"at the limit after a huge integer", deepScript(json::maximumDepth, true), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Deep.vantle"));
        package({{"Script.json", FileWrapper::regularFile(c.script)}, {"Media", FileWrapper::directory()}})->write(path);
        if (c.opens) {
            // The unknown member "x" does not stop the document from opening, so the depth alone
            // decides between these rows and the refused ones.
            EXPECT_EQ(TarquelleDoc::read(path)->script()->cards().size(), 0u);
            continue;
        }
        try {
            TarquelleDoc::read(path);
            ADD_FAILURE() << "read did not fail";
        } catch (const CodingError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("\"Script.json\" could not be read")))
                << e.what();
            // The number is spelled out in the text, while the rows above are built from
            // json::maximumDepth. A change of that constant needs a change here as well.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("nested deeper than 512 levels"))) << e.what();
        }
        // Nothing of the package is touched.
        QFile stored(path + QStringLiteral("/Script.json"));
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        EXPECT_EQ(stored.readAll(), c.script);
    }
}

TEST(TarquelleDocRead, UnreadableConfigurationOrMissingMediaStillOpens)
{
    // No row has a Media folder, so each one also checks that the document gets an empty
    // container. The script is valid throughout: a bad Script.json fails the read, whereas a bad
    // Config.json only brings up the defaults.
    const std::pair<const char*, std::shared_ptr<FileWrapper>> cases[] = {
        {"no Config.json, no Media", package({{"Script.json", file(validScript)}})},
        {"Config.json is no JSON", package({{"Script.json", file(validScript)}, {"Config.json", file("{")}})},
        {"Config.json of the wrong type", package({{"Script.json", file(validScript)}, {"Config.json", file("[]")}})},
        {"fontSize is a text",
         package({{"Script.json", file(validScript)}, {"Config.json", file(R"({"fontSize":"big"})")}})},
        {"Config.json is a folder", package({{"Script.json", file(validScript)}, {"Config.json", FileWrapper::directory()}})},
    };
    const QByteArray defaults = json::dump(TarquelleDocConfiguration::shared()->toJson());
    for (const auto& [what, root] : cases) {
        SCOPED_TRACE(what);
        const auto doc = TarquelleDoc::read(root, TarquelleDoc::ContentType::package);
        EXPECT_EQ(json::dump(doc->configuration()->toJson()), defaults);
        EXPECT_TRUE(doc->container()->isDirectory());
    }
}

TEST(TarquelleDocRead, EntriesThatAreNeitherFilesNorFoldersAreLeftOutAndNamed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Talk.vantle"));
    auto written = TarquelleDoc::fromText(QStringLiteral("One"));
    // The picture must be named by a card, here as the slide's background, or write() would leave
    // it out as unused and the container would be empty after reading.
    written->container()->setChild(QStringLiteral("map.png"), FileWrapper::regularFile("png"));
    written->script()->cards().front()->slide = std::make_shared<Slide>(QString());
    written->script()->cards().front()->slide.get()->backgroundImageFilename = QStringLiteral("map.png");
    written->write(path);
    // Opening a pipe for reading blocks until something writes to it, so a reader that treated
    // this entry as a file would hang the test here rather than fail it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path + QStringLiteral("/Media/pipe.png")).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), path + QStringLiteral("/Notes.txt")));

    std::shared_ptr<TarquelleDoc> doc;
    ASSERT_NO_THROW(doc = TarquelleDoc::read(path));
    EXPECT_EQ(doc->script()->cards().front()->text(), QStringLiteral("One"));
    EXPECT_EQ(childNames(*doc->container()), QStringList{QStringLiteral("map.png")});
    const QString at = QFileInfo(path).absoluteFilePath();
    // The whole list is compared, so the order counts, and so does the absence of any further
    // warning. Each warning starts with the absolute path of the entry.
    EXPECT_EQ(doc->readWarnings(), (QStringList{at + QStringLiteral("/Media/pipe.png was left out: it is a pipe"),
                                                at + QStringLiteral("/Notes.txt was left out: it is a link")}));
}

// --- Writing ----------------------------------------------------------------------------

TEST(TarquelleDocWrite, EachContentTypeGetsItsForm)
{
    const auto doc = TarquelleDoc::read(documentFixture(QStringLiteral("Lecture.vantle")));
    const auto single = doc->fileWrapper(TarquelleDoc::ContentType::singleFile);
    ASSERT_TRUE(single->isRegularFile());
    EXPECT_EQ(single->contents(), scriptSnapshot(*doc));
    // Both package types give the same layout when written; the older one is not turned back into
    // its old form.
    for (auto type : {TarquelleDoc::ContentType::package, TarquelleDoc::ContentType::olderPackage}) {
        const auto root = doc->fileWrapper(type);
        ASSERT_TRUE(root->isDirectory());
        EXPECT_EQ(childNames(*root), (QStringList{"Config.json", "Media", "Script.json"}));
        EXPECT_EQ(root->child("Script.json")->contents(), scriptSnapshot(*doc));
        EXPECT_EQ(root->child("Config.json")->contents(), json::dump(doc->configuration()->toJson()));
    }
    // fileWrapper() can build all three forms, but only the package is offered as a type to save
    // as.
    EXPECT_EQ(TarquelleDoc::writableContentTypes(), std::vector{TarquelleDoc::ContentType::package});
}

TEST(TarquelleDocWrite, SaveLeavesUnusedMediaOutOfThePackageButKeepsThemOpen)
{
    const auto doc = TarquelleDoc::read(documentFixture(QStringLiteral("Lecture.vantle")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Saved.vantle"));
    // Has to exist before the save, because the names of the files left out are logged during
    // write().
    test::LogCapture log;
    doc->write(path);

    // Background, slide image, image fragment, media item, music and branding are named;
    // a name that differs only in case is not.
    EXPECT_EQ(QDir(path + QStringLiteral("/Media")).entryList(QDir::Files),
              (QStringList{"background.jpg", "brand.png", "clip.mov", "fragment.png", "slide-image.png", "theme.mp3"}));
    EXPECT_TRUE(log.contains(QStringLiteral("Remove unused.png")));
    EXPECT_TRUE(log.contains(QStringLiteral("Remove Background.JPG")));
    // Six files were written and two left out, yet all eight are still in memory.
    // UndoAfterASaveStillFindsItsMedia depends on this.
    EXPECT_EQ(doc->container()->children().size(), 8u);

    // What was written reads back as the same document, floats in their shortest form.
    const auto reread = TarquelleDoc::read(path);
    EXPECT_EQ(scriptSnapshot(*reread), scriptSnapshot(*doc));
    EXPECT_EQ(json::dump(reread->configuration()->toJson()), json::dump(doc->configuration()->toJson()));
    // The shortest form that reads back as the same float. Widened to a double first, the value
    // would be written as 0.10000000149011612.
    EXPECT_TRUE(scriptSnapshot(*reread).contains("\"volume\":0.1,"));
    EXPECT_TRUE(scriptSnapshot(*reread).contains("\"id\":\"A0B1C2D3-E4F5-4607-8819-2A3B4C5D6E7F\""));
}

TEST(TarquelleDocWrite, UndoAfterASaveStillFindsItsMedia)
{
    const auto doc = TarquelleDoc::read(documentFixture(QStringLiteral("Lecture.vantle")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Saved.vantle"));
    const QByteArray before = scriptSnapshot(*doc);

    // Card 1 is the one whose slide plays clip.mov. The undo manager is passed so that the
    // deletion can be taken back after the save.
    doc->script()->deleteCard(*doc->script()->cards()[1], doc->undoManager());
    doc->write(path);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("/Media/clip.mov")));

    doc->undoManager()->undo();
    EXPECT_EQ(scriptSnapshot(*doc), before);
    // The package on disk no longer has the movie, so this save has to write it again from the
    // container of the open document.
    doc->write(path);
    QFile movie(path + QStringLiteral("/Media/clip.mov"));
    ASSERT_TRUE(movie.open(QIODevice::ReadOnly));
    EXPECT_EQ(movie.readAll(), QByteArray("bytes of clip.mov\n"));
}

TEST(TarquelleDocWrite, WhatCouldNotBeReadIsWrittenBackWithItsMedia)
{
    const QString fixture = documentFixture(QStringLiteral("Damaged.vantle"));
    const auto doc = TarquelleDoc::read(fixture);
    const auto& card = doc->script()->cards().front();
    // A part that does not decode is empty in the card, but its stored JSON is kept. The save
    // below writes that JSON back and also takes from it the names of the media to keep.
    EXPECT_FALSE(card->slide.get());
    EXPECT_FALSE(card->musicControl.get());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Saved.vantle"));
    doc->write(path);
    EXPECT_EQ(QDir(path + QStringLiteral("/Media")).entryList(QDir::Files),
              (QStringList{"kept-background.png", "kept-brand.png", "kept-music.mp3"}));
    const Json written = readJsonFile(path + QStringLiteral("/Script.json"));
    const Json stored = readJsonFile(fixture + QStringLiteral("/Script.json"));
    // Compared as parsed JSON, so spacing in the fixture does not matter. The configuration is
    // held to more: its bytes must match.
    EXPECT_EQ(written["cards"][0]["slide"], stored["cards"][0]["slide"]);
    EXPECT_EQ(written["cards"][0]["musicControl"], stored["cards"][0]["musicControl"]);
    // The configuration that did not read goes back byte for byte ...
    QFile original(fixture + QStringLiteral("/Config.json"));
    QFile copy(path + QStringLiteral("/Config.json"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original.readAll());

    // ... until the user changes the settings shown in its place.
    doc->configuration()->fontSize.set(60.0);
    doc->write(path);
    const Json config = readJsonFile(path + QStringLiteral("/Config.json"));
    EXPECT_EQ(config["fontSize"], 60);
    // Only the unread configuration named this picture. Once the edited settings replace it,
    // nothing refers to the file and the save leaves it out.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("/Media/kept-brand.png")));
}

TEST(TarquelleDocWrite, AFailedSaveLeavesThePreviousPackageUntouched)
{
    const auto doc = TarquelleDoc::read(documentFixture(QStringLiteral("Lecture.vantle")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Saved.vantle"));
    doc->write(path);
    const auto before = treeOnDisk(path);

    doc->script()->cards()[0]->setText(QStringLiteral("Changed"));
    // The three names make the save fail at different files, the last being a media file that the
    // edit did not touch.
    for (const char* failing : {"Script.json", "Config.json", "theme.mp3"}) {
        SCOPED_TRACE(failing);
        // Throwing from the hook stands in for a full disk. It matches the end of the path, so it
        // works wherever the save is building the file.
        FileWrapper::setWriteHook([failing](const QString& p) {
            if (p.endsWith(QLatin1String(failing))) throw std::runtime_error("disk full");
        });
        EXPECT_THROW(doc->write(path), std::runtime_error);
        // The hook is static and would go on failing later saves and tests. EXPECT_THROW above
        // does not leave the function when it fails, so this line is reached either way.
        FileWrapper::setWriteHook(nullptr);
        EXPECT_EQ(treeOnDisk(path), before);
        // Nothing half-written is left beside it either.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"Saved.vantle"});
    }
}

TEST(TarquelleDocWrite, EveryWritePublishesOneSaveEventLater)
{
    const auto doc = TarquelleDoc::read(documentFixture(QStringLiteral("Notes.tarquelle")));
    QSignalSpy saves(doc.get(), &TarquelleDoc::savePublisher);
    QTemporaryDir dir;
    doc->write(dir.filePath(QStringLiteral("A.vantle")));
    // The result is dropped on purpose: building the wrapper publishes an event by itself, without
    // a write to disk.
    doc->fileWrapper(TarquelleDoc::ContentType::singleFile);
    FileWrapper::setWriteHook([](const QString&) { throw std::runtime_error("no space"); });
    EXPECT_THROW(doc->write(dir.filePath(QStringLiteral("B.vantle"))), std::runtime_error);
    FileWrapper::setWriteHook(nullptr);
    EXPECT_EQ(saves.count(), 0);   // never while the writer runs
    // One event each for the save to A, the bare fileWrapper() call and the failed save to B. An
    // event therefore says that a save was attempted, not that it succeeded.
    EXPECT_TRUE(test::spinUntil([&] { return saves.count() == 3; }));
    // The wait above ends as soon as the count reaches 3. Running the events once more lets a
    // surplus fourth one arrive and be counted.
    test::spinEvents();
    EXPECT_EQ(saves.count(), 3);
}

TEST(TarquelleDocWrite, ASaveEventForAClosedDocumentIsDropped)
{
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed before the event" : "still open");
        auto doc = TarquelleDoc::read(documentFixture(QStringLiteral("Notes.tarquelle")));
        int saves = 0;
        // Serves as the connection's context. Declared after saves, it is destroyed before it, so
        // the lambda cannot run with a dangling reference to the counter.
        QObject listener;
        QObject::connect(doc.get(), &TarquelleDoc::savePublisher, &listener, [&] { ++saves; });
        doc->fileWrapper(TarquelleDoc::ContentType::package);
        // Releases the test's reference while the event is still queued. The count of 0 below
        // shows that the queued event does not keep the document alive.
        if (closed) doc.reset();
        // The main queue runs in order: once this has run, so has the save event.
        bool eventsRan = false;
        MainQueue::async([&] { eventsRan = true; });
        ASSERT_TRUE(test::spinUntil([&] { return eventsRan; }));
        EXPECT_EQ(saves, closed ? 0 : 1);
    }
}

// --- New documents ----------------------------------------------------------------------

TEST(TarquelleDocNew, DocumentAroundAScriptKeepsWhatItIsGiven)
{
    auto script = std::make_shared<Script>();
    auto config = TarquelleDocConfiguration::shared();
    // The constructor keeps the very objects it is given, even the shared configuration. Reading a
    // file differs: there the document gets a configuration object of its own.
    TarquelleDoc doc(script, config);
    EXPECT_EQ(doc.script(), script);
    EXPECT_EQ(doc.configuration(), config);
    EXPECT_FALSE(doc.needsConvertingToBundle());
    EXPECT_TRUE(doc.container()->children().empty());
    EXPECT_FALSE(doc.lastKnownURL);
    ASSERT_TRUE(doc.segmentNavigation.get());
    EXPECT_EQ(doc.segmentNavigation.get()->document(), &doc);
    // The temporary has the same script and configuration and still gets another identifier, so it
    // belongs to the document object and not to its content.
    EXPECT_NE(TarquelleDoc(script, config).inMemoryIdentifier(), doc.inMemoryIdentifier());
}

TEST(TarquelleDocNew, FactoryTakesEachWaitingDocumentOnce)
{
    // The waiting documents are static state, so anything left by an earlier test would be handed
    // out first.
    PendingNewDocument::clear();
    auto pack = std::make_shared<TarquelleDoc>(std::make_shared<Script>(), TarquelleDoc::defaultConfiguration());
    auto prepared = std::make_shared<TarquelleDoc>(std::make_shared<Script>(), TarquelleDoc::defaultConfiguration());
    // Set before the pack document but handed out after it: the order is pack, prepared, card
    // texts, whatever order they were set in. Each call takes one and leaves the others waiting.
    PendingNewDocument::setPreparedDocument(prepared);
    PendingNewDocument::setPackDocument(pack);
    PendingNewDocument::setCardTexts({QStringLiteral("One"), QStringLiteral("# Two")});

    EXPECT_EQ(makeNewDocument(), pack);
    EXPECT_EQ(makeNewDocument(), prepared);
    const auto fromTexts = makeNewDocument();
    ASSERT_EQ(fromTexts->script()->cards().size(), 2u);
    EXPECT_EQ(fromTexts->script()->cards()[1]->text(), QStringLiteral("# Two"));

    for (int i = 0; i < 2; ++i) {   // then, every time, the standard empty script
        const auto standard = makeNewDocument();
        ASSERT_EQ(standard->script()->cards().size(), 1u);
        const auto& card = standard->script()->cards()[0];
        EXPECT_EQ(card->text(), QString());
        ASSERT_TRUE(card->slide.get());
        EXPECT_EQ(card->slide.get()->layout.get(), Slide::defaultLayout());
        // A new document gets its own configuration object, so changing its settings leaves the
        // shared defaults alone.
        EXPECT_NE(standard->configuration(), TarquelleDocConfiguration::shared());
        EXPECT_TRUE(standard->segmentNavigation.get());
    }
}

} // namespace
} // namespace vantle
