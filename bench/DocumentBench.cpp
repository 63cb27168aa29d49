// Opening and saving a large script package: 1000 cards, each with a slide, bullets,
// triggers and a media item.
#include "app/model/MediaItem.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/model/TarquelleDocConfiguration.h"
#include "app/model/URLTrigger.h"
#include "app/model/VantleTrigger.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Json.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vantle;

namespace {

// Content depends only on the index, so each benchmark given the same count works on the same
// script. A count of 0 gives a script with no cards.
std::shared_ptr<Script> makeScript(int count)
{
    Script::CardList cards;
    for (int i = 0; i < count; ++i) {
        // A single arg(i) fills every %1 in the text, so card 7 reads "# Part 7", "First point of
        // card 7" and "Speaker notes for card 7". Numbering starts at 0.
        const QString text = QStringLiteral(
                                 "# Part %1\n* First point of card %1\n* Second point\n* Third point\n"
                                 "Speaker notes for card %1, a few lines of teleprompter text that the "
                                 "presenter reads while the slide is up.\n> A quotation\n^ A footnote")
                                 .arg(i);
        // The image name here and the clip name below must match the files Package puts in its
        // Media folder: card 7 refers to image-7.png and clip-7.mp4.
        auto slide = std::make_shared<Slide>(std::nullopt, QStringLiteral("image-%1.png").arg(i));
        slide->mediaItem = std::make_shared<MediaItem>(QStringLiteral("clip-%1.mp4").arg(i), QStringLiteral("public.mpeg-4"),
                                                       std::nullopt, nullptr, false, std::nullopt, false, MediaTime::zero(),
                                                       MediaItem::FollowAction::pause, 0.8f, 1.0f, 1.0f);
        // One trigger per card, plus a camera name that repeats every three cards: cards 0, 1, 2
        // and 3 get Camera 0, 1, 2 and 0.
        Card::TriggerList triggers{Trigger(std::make_shared<URLTrigger>(QUrl(QStringLiteral("vantle://next"))))};
        cards.push_back(std::make_shared<Card>(text, slide, triggers, QStringLiteral("Camera %1").arg(i % 3)));
    }
    return std::make_shared<Script>(cards);
}

// A script package on disk in a temporary folder of its own. The folder is deleted with this
// object, along with anything a benchmark saves beside the package, so the object must outlive
// each use of its paths.
struct Package {
    QTemporaryDir dir;
    QString path;

    explicit Package(int cards)
    {
        path = dir.filePath(QStringLiteral("Big.vantle"));
        auto script = makeScript(cards);
        auto root = FileWrapper::directory();
        root->setChild(QStringLiteral("Script.json"), FileWrapper::regularFile(json::dump(script->toJson())));
        root->setChild(QStringLiteral("Config.json"),
                       FileWrapper::regularFile(json::dump(TarquelleDoc::defaultConfiguration()->toJson())));
        auto media = FileWrapper::directory();
        // Filler, not real PNG or MP4 data: it only gives the files a size. With 1000 cards that
        // makes 2000 files and 4,096,000 bytes of media.
        const QByteArray bytes(2048, 'm');
        for (int i = 0; i < cards; ++i) {
            media->setChild(QStringLiteral("image-%1.png").arg(i), FileWrapper::regularFile(bytes));
            media->setChild(QStringLiteral("clip-%1.mp4").arg(i), FileWrapper::regularFile(bytes));
        }
        root->setChild(QStringLiteral("Media"), media);
        root->write(path);
    }
};

// Times both halves of decoding, text to Json and Json to Script; the next two benchmarks time
// each half alone. The text is made before the loop and so is not timed.
void BM_DecodeScript(benchmark::State& state)
{
    const QByteArray text = json::dump(makeScript(int(state.range(0)))->toJson());
    for (auto _ : state) benchmark::DoNotOptimize(Script::fromJson(json::parse(text)));
    // The library expects the total over all iterations and divides by the time itself: 50
    // iterations over a 1,000,000-byte text count as 50,000,000 bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}

void BM_ParseScriptText(benchmark::State& state)
{
    const QByteArray text = json::dump(makeScript(int(state.range(0)))->toJson());
    for (auto _ : state) benchmark::DoNotOptimize(json::parse(text));
}

void BM_ScriptFromParsedJson(benchmark::State& state)
{
    // Taken straight from the model, without a trip through text, so that no parsing enters this
    // figure.
    const Json parsed = makeScript(int(state.range(0)))->toJson();
    for (auto _ : state) benchmark::DoNotOptimize(Script::fromJson(parsed));
}

void BM_EncodeScript(benchmark::State& state)
{
    auto script = makeScript(int(state.range(0)));
    // toJson stays inside the loop so that building the Json tree is timed along with writing it
    // out as text.
    for (auto _ : state) benchmark::DoNotOptimize(json::dump(script->toJson()));
}

void BM_OpenAndSavePackage(benchmark::State& state)
{
    Package package(int(state.range(0)));
    // A different name from the source, so each pass opens the same unchanged package. The first
    // pass creates the target; later ones write to a path that already exists.
    const QString target = package.dir.filePath(QStringLiteral("Saved.vantle"));
    for (auto _ : state) {
        auto doc = TarquelleDoc::read(package.path);
        doc->write(target);
    }
}

void BM_OpenPackage(benchmark::State& state)
{
    Package package(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(TarquelleDoc::read(package.path));
}

// The file-system part of opening and saving alone, without the JSON coding.
void BM_ReadPackageFiles(benchmark::State& state)
{
    Package package(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(FileWrapper::read(package.path));
}

void BM_WritePackageFiles(benchmark::State& state)
{
    Package package(int(state.range(0)));
    // Read once before the loop, so that the timed part is the write call alone.
    auto tree = FileWrapper::read(package.path);
    const QString target = package.dir.filePath(QStringLiteral("Saved.vantle"));
    for (auto _ : state) tree->write(target);
}

void BM_SavePackage(benchmark::State& state)
{
    Package package(int(state.range(0)));
    // One document serves every iteration, which keeps opening out of the figure.
    auto doc = TarquelleDoc::read(package.path);
    const QString target = package.dir.filePath(QStringLiteral("Saved.vantle"));
    for (auto _ : state) doc->write(target);
}

} // namespace

// The argument reaches the function as state.range(0), the number of cards. At 1000 the package
// holds 2002 files: two media files per card, Script.json and Config.json.
BENCHMARK(BM_OpenPackage)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePackage)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPackageFiles)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePackageFiles)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseScriptText)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptFromParsedJson)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeScript)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeScript)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndSavePackage)->Arg(1000)->Unit(benchmark::kMillisecond);
