// A movie imported as it is (no converter installed, as where none can run), and a file of
// another kind: the document holds the dropped file rather than its bytes, a file of a
// member's name and size is compared with it on a worker (kept once when it is the same,
// stored beside it when not), and the next save writes the movie whole even once the
// dropped file is gone.
#include "app/editor/inspector/MediaIngestion.h"
#include "app/model/Card.h"
#include "app/model/MediaItem.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/UndoManager.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace vantle {
namespace {

// Big enough to be held open rather than read, and to show how far the comparison is.
const QByteArray movieBytes = QByteArray(qsizetype(65) << 20, 'm');

struct Stored {
    QTemporaryDir dir;
    std::shared_ptr<Card> card = std::make_shared<Card>(QStringLiteral("Intro"));
    std::shared_ptr<TarquelleDoc> document = std::make_shared<TarquelleDoc>(
        std::make_shared<Script>(Script::CardList{card}), TarquelleDoc::defaultConfiguration());
    UndoManager undo;

    QString dropped(const QByteArray& bytes, const QString& name = QStringLiteral("clip.mp4")) const
    {
        const QString path = dir.filePath(QStringLiteral("drops/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Written beside it and renamed over it, as programs save files.
        QFile file(path + QStringLiteral(".new"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        EXPECT_EQ(::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()), 0);
        return path;
    }
    // Imports the file, answering the question a movie of unknown length asks.
    std::shared_ptr<MediaIngestion> import(const QString& path)
    {
        auto ingestion = std::make_shared<MediaIngestion>(QUrl::fromLocalFile(path), false);
        ingestion->ingest(document, card, &undo, 600);
        if (ingestion->requestingConfirmation.get()) ingestion->shouldIngest.set(true);
        EXPECT_TRUE(test::spinUntil([&] { return ingestion->finished.get(); }, 60000));
        return ingestion;
    }
    QStringList members() const
    {
        QStringList names;
        for (const auto& [name, child] : document->container()->children()) names << name;
        return names;
    }
    QString cardMovie() const
    {
        const auto& slide = card->slide.get();
        return slide && slide->mediaItem.get() ? slide->mediaItem.get()->filename.get() : QString();
    }
};

TEST(MediaIngestionStoring, AFileOfAMembersNameIsKeptOnceWhenTheSameAndBesideItWhenNot)
{
    QByteArray other = movieBytes;
    other[qsizetype(other.size() - 1)] = 'x';
    struct Case {
        const char* name;
        QByteArray second;
        bool same;
    };
    const std::vector<Case> cases{
        {"the same file again", movieBytes, true},
        {"another file of the same size", other, false},
        {"a shorter file", movieBytes.left(1000), false},
    };
    // A movie becomes the card's movie; a file of another kind only joins the media.
    for (const QString& file : {QStringLiteral("clip.mp4"), QStringLiteral("handout.bin")}) {
        const bool movie = file.endsWith(QStringLiteral(".mp4"));
        const QString beside = QFileInfo(file).completeBaseName() + QStringLiteral(" 2.") + QFileInfo(file).suffix();
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(file, QLatin1String(c.name)).toStdString());
            Stored s;
            s.import(s.dropped(movieBytes, file));
            ASSERT_EQ(s.members(), QStringList{file});
            // The dropped file replaced: the document keeps the first as its member.
            const QString second = s.dropped(c.second, file);
            std::vector<IngestionProgress> seen;
            auto ingestion = std::make_shared<MediaIngestion>(QUrl::fromLocalFile(second), false);
            ingestion->progress.sink(nullptr, [&](const std::optional<IngestionProgress>& p) {
                if (p) seen.push_back(*p);
            });
            ingestion->ingest(s.document, s.card, &s.undo, 600);
            if (ingestion->requestingConfirmation.get()) ingestion->shouldIngest.set(true);
            if (c.second.size() == movieBytes.size()) {
                EXPECT_FALSE(ingestion->finished.get()) << "compared on a worker, not before ingest returns";
            }
            ASSERT_TRUE(test::spinUntil([&] { return ingestion->finished.get(); }, 60000));
            EXPECT_FALSE(ingestion->error.get().has_value());
            const QStringList members = c.same ? QStringList{file} : QStringList{beside, file};
            EXPECT_EQ(s.members(), members);
            EXPECT_EQ(s.cardMovie(), movie ? (c.same ? file : beside) : QString());
            if (c.second.size() == movieBytes.size()) {
                ASSERT_FALSE(seen.empty());
                EXPECT_EQ(seen.back().completed, seen.back().total);
            }
        }
    }
}

TEST(MediaIngestionStoring, TheMovieIsSavedWholeAfterTheDroppedFileIsGone)
{
    Stored s;
    const QString path = s.dropped(movieBytes);
    s.import(path);
    ASSERT_EQ(s.cardMovie(), QStringLiteral("clip.mp4"));
    ASSERT_TRUE(QFile::remove(path));
    const QString saved = s.dir.filePath(QStringLiteral("Talk.vantle"));
    ASSERT_NO_THROW(s.document->write(saved));
    QFile movie(saved + QStringLiteral("/Media/clip.mp4"));
    ASSERT_TRUE(movie.open(QIODevice::ReadOnly));
    EXPECT_TRUE(movie.readAll() == movieBytes);
}

} // namespace
} // namespace vantle
