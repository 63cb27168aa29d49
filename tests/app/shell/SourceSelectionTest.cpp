#include "app/shell/SourceSelection.h"

#include "app/shell/Presentable.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <unordered_set>

using namespace vantle;

namespace {

// A stream whose name can change under the selection, as a renamed device's would.
class NamedStream final : public SourceSelection::CaptureStream, public Presentable {
public:
    explicit NamedStream(QString name) : name(std::move(name)) {}
    QString sourceName() const override { return name; }
    bool isRunning() const override { return running; }
    void start() override { running = true; }
    void stop() override { running = false; }
    std::shared_ptr<Presentable> presentable() override { return std::shared_ptr<Presentable>(std::shared_ptr<void>{}, this); }
    QString presentationIdentifier() const override { return name; }

    QString name;
    bool running = false;
};

} // namespace

// Names and links of every kind of choice; links percent-encode the display name as a
// URL path once ("%" included), so the camera command can find it again by that name.
TEST(SourceSelectionTest, NamesAndDeepLinks)
{
    const struct {
        SourceSelection selection;
        const char* name;
        const char* displayName;
        const char* deepLink;
    } cases[] = {
        {SourceSelection::none(), "none", "Select camera...", "vantle://camera/Select%20camera..."},
        {SourceSelection::debugImageCamera(), "debug", "Debug", "vantle://camera/Debug"},
        {SourceSelection::captureDevice(QStringLiteral("Cam")), "Cam", "Cam", "vantle://camera/Cam"},
        {SourceSelection::captureDevice(QStringLiteral("Cam"), QStringLiteral("Cam (1)")), "Cam (1)", "Cam (1)",
         "vantle://camera/Cam%20(1)"},
        {SourceSelection::captureDevice(QStringLiteral("100% Cam/2")), "100% Cam/2", "100% Cam/2",
         "vantle://camera/100%25%20Cam/2"},
        {SourceSelection::captureDevice(QStringLiteral("Kamera #1 ü?")), "Kamera #1 ü?", "Kamera #1 ü?",
         "vantle://camera/Kamera%20%231%20%C3%BC%3F"},
        {SourceSelection::veskoCamera(QStringLiteral("Wide & Tele")), "Wide & Tele", "Wide & Tele",
         "vantle://camera/Wide%20&%20Tele"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.selection.name(), QString::fromUtf8(c.name));
        EXPECT_EQ(c.selection.id(), QString::fromUtf8(c.name));
        EXPECT_EQ(c.selection.displayName(), QString::fromUtf8(c.displayName));
        EXPECT_EQ(c.selection.deepLink(), QString::fromUtf8(c.deepLink));
        // The link's path, decoded once, is the display name again.
        const QString encoded = c.selection.deepLink().mid(QStringLiteral("vantle://camera/").size());
        EXPECT_EQ(QUrl::fromPercentEncoding(encoded.toUtf8()), c.selection.displayName());
    }
}

// Selections are the same choice exactly when their names are; "none" and "debug" are
// two choices; lists compare element by element.
TEST(SourceSelectionTest, EqualityByName)
{
    auto deviceA = std::make_shared<NamedStream>(QStringLiteral("Cam"));
    auto deviceB = std::make_shared<NamedStream>(QStringLiteral("Cam"));
    auto aliased = std::make_shared<NamedStream>(QStringLiteral("Cam (1)"));
    const auto a = SourceSelection::captureDevice(deviceA);
    EXPECT_EQ(a, SourceSelection::captureDevice(deviceB)) << "other objects, same name";
    EXPECT_FALSE(a == SourceSelection::captureDevice(aliased));
    EXPECT_FALSE(SourceSelection::none() == SourceSelection::debugImageCamera());
    EXPECT_EQ(SourceSelection(), SourceSelection::none());

    const std::vector<SourceSelection> list{a, SourceSelection::none(), SourceSelection::debugImageCamera()};
    EXPECT_TRUE(SourceSelection::contains(list, SourceSelection::captureDevice(QStringLiteral("Cam"))));
    EXPECT_FALSE(SourceSelection::contains(list, SourceSelection::captureDevice(aliased)));
    const SourceSelection none = SourceSelection::none();
    const SourceSelection debug = SourceSelection::debugImageCamera();
    EXPECT_EQ(list, (std::vector<SourceSelection>{SourceSelection::captureDevice(deviceB), none, debug}));
    EXPECT_NE(list, (std::vector<SourceSelection>{SourceSelection::captureDevice(aliased), none, debug}));
    EXPECT_NE(list, (std::vector<SourceSelection>{a, debug, none})) << "same elements, other order";
    EXPECT_NE(list, (std::vector<SourceSelection>{a, none})) << "a shorter list";
    EXPECT_NE(list, std::vector<SourceSelection>{});

    // A name read from the payload each time: a rename changes the identity at once.
    const std::vector<SourceSelection> before{SourceSelection::captureDevice(QStringLiteral("Cam"))};
    const std::vector<SourceSelection> live{a};
    EXPECT_EQ(before, live);
    deviceA->name = QStringLiteral("Renamed");
    EXPECT_NE(before, live);

    std::unordered_set<SourceSelection> set{SourceSelection::none(), SourceSelection::none(), SourceSelection::debugImageCamera()};
    EXPECT_EQ(set.size(), 2u);
}

// Starting and stopping reach the stream; the fixed choices do nothing, and the debug
// picture counts as running.
TEST(SourceSelectionTest, StartStopAndRunning)
{
    auto stream = std::make_shared<NamedStream>(QStringLiteral("Cam"));
    const auto camera = SourceSelection::captureDevice(stream);
    EXPECT_FALSE(camera.isRunning());
    camera.start();
    EXPECT_TRUE(camera.isRunning());
    camera.stop();
    EXPECT_FALSE(stream->running);
    EXPECT_EQ(camera.presentable().get(), static_cast<Presentable*>(stream.get()));

    for (const SourceSelection& fixed : {SourceSelection::none(), SourceSelection::debugImageCamera()}) {
        fixed.start();
        fixed.stop();
        EXPECT_EQ(fixed.presentable(), nullptr);
        EXPECT_FALSE(fixed.selectedSubsourceID());
    }
    EXPECT_FALSE(SourceSelection::none().isRunning());
    EXPECT_TRUE(SourceSelection::debugImageCamera().isRunning());
    EXPECT_FALSE(SourceSelection::captureDevice(QStringLiteral("Name only")).isRunning());
}
