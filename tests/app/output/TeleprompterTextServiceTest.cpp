// The camera-view teleprompter caption: lines filtered and bullets marked by the slide's
// build progress, refreshed and re-sent when the live card's text changes.
#include "app/model/Card.h"
#include "app/link/VeskoServer.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/output/TeleprompterTextService.h"
#include "app/render/RenderQueue.h"
#include "app/render/SlideRenderService.h"
#include "platform/core/Defaults.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using Steps = TeleprompterTextService::SlideSteps;

// Holds one line of every kind a caption has to judge. The blank, "! " and "// " lines are missing
// from every expected caption below, and the bracketed remark survives only on the bullet marked
// strong.
const QString kText = QStringLiteral("  \n# Title\n* First\n* Second (aside)\n! picture.png\n// note\nPlain words\n\n");

QList<SlideFragment> fragments()
{
    return {SlideFragment(SlideFragmentElement::title("Title", 1), 0), SlideFragment(SlideFragmentElement::bullet("First"), 1),
            SlideFragment(SlideFragmentElement::bullet("Second"), 2)};
}

TEST(TeleprompterCaptionTest, LinesAndMarksForTheBuildProgress)
{
    // Steps name fragments by id, so the ids have to be read from the very list that is handed to
    // caption().
    const auto f = fragments();
    const QUuid first = f[1].id, second = f[2].id, title = f[0].id;
    struct Case {
        const char* what;
        // The first list holds what is still to come, the second what has been shown, in order. A
        // bullet to come is wrapped in single underscores, and the last one shown in double. With
        // {{}, {first, second}}, First is shown but no longer last, so it reads as plain "*
        // First".
        std::optional<Steps> steps;
        QString caption;
    } cases[] = {
        {"no scene", std::nullopt, "# Title\n* First\n* Second\nPlain words"},
        {"first shown, second to come", Steps{{second}, {first}}, "# Title\n__* First__\n_* Second_\nPlain words"},
        {"both shown: only the last is strong, with its remark", Steps{{}, {first, second}},
         "# Title\n* First\n__* Second (aside)__\nPlain words"},
        {"steps without a bullet are skipped", Steps{{title}, {title}}, "# Title\n* First\n* Second\nPlain words"},
    };
    // A title id in the steps marks nothing, since only bullets are matched against the lines. The
    // last case therefore gives the same caption as having no scene.
    for (const auto& c : cases)
        EXPECT_EQ(TeleprompterTextService::caption(kText, f, c.steps), c.caption) << c.what;

    EXPECT_EQ(TeleprompterTextService::caption(QString(), f, std::nullopt), QString());
    // A bullet without the space after its marker never equals a "* " bullet text.
    EXPECT_EQ(TeleprompterTextService::caption("*First", {SlideFragment(SlideFragmentElement::bullet("First"), 0)},
                                               Steps{{}, {}}),
              "*First");
}

// Bullets are matched to the text by comparing whole lines. This bullet becomes the single string
// "* One\n* Two", which neither "* One" nor "* Two" equals, so the caption stays unmarked although
// the fragment counts as shown.
TEST(TeleprompterCaptionTest, MultiLineBulletsNeverMatchOneLine)
{
    const QList<SlideFragment> f{SlideFragment(SlideFragmentElement::bullet("One\nTwo"), 0)};
    EXPECT_EQ(TeleprompterTextService::bulletTexts({f[0].id}, f), QStringList{"* One\n* Two"});
    EXPECT_EQ(TeleprompterTextService::caption("* One\n* Two", f, Steps{{}, {f[0].id}}), "* One\n* Two");
}

TEST(TeleprompterTextServiceTest, FollowsTheLiveCardOnlyAndSendsEveryCaption)
{
    QTemporaryDir dir;
    // The store's file lies in a new temporary directory, so the values checked next are the ones
    // a service has with nothing saved.
    Defaults store(dir.filePath("defaults.json"));
    TeleprompterTextService service(store);
    EXPECT_EQ(service.timeText.get(), "0:00");
    EXPECT_DOUBLE_EQ(service.teleprompterOpacity.get(), 0.9);
    QStringList sent;
    service.setCaptionSender([&](const QString& caption) { sent << caption; });

    auto live = std::make_shared<Card>(QStringLiteral("Hello\n// hidden"));
    auto other = std::make_shared<Card>(QStringLiteral("Other"));
    service.update(live, nullptr);
    EXPECT_EQ(service.captionText.get(), "Hello");
    // No update() follows: the service listens to the live card itself, so a text change alone
    // must refresh the caption.
    live->setText(QStringLiteral("Changed"));
    EXPECT_EQ(service.captionText.get(), "Changed");
    other->setText(QStringLiteral("Not shown"));
    EXPECT_EQ(service.captionText.get(), "Changed");

    // Switching cards must do two things: take up the text the other card already has, and stop
    // listening to the old one. The edit on the next line would otherwise put "Old card" on the
    // prompter.
    service.update(other, nullptr);
    live->setText(QStringLiteral("Old card"));
    EXPECT_EQ(service.captionText.get(), "Not shown");
    EXPECT_EQ(sent.last(), "Not shown");
    EXPECT_FALSE(sent.contains("Old card"));

    auto empty = std::make_shared<Card>(QString());
    service.update(empty, nullptr);
    EXPECT_EQ(sent.last(), QString());   // the empty caption is sent too
}

// Companion cameras that note what they were sent, into one shared journal.
class JournalCamera final : public VeskoCamera {
public:
    // The journal is held by reference, so it has to stay alive for as long as captions are sent.
    // Sharing one list is what lets a test check the order between receivers, not just what each
    // got.
    JournalCamera(QString name, QStringList& journal) : name_(std::move(name)), journal_(journal) {}
    QString name() const override { return name_; }
    // Layout calls leave no entry, so the journal can be compared as a whole with the expected
    // captions.
    void applyPresentationLayout(std::optional<SlideLayout>, SceneLayout) override {}
    void sendTeleprompterText(const QString& caption) override { journal_ << name_ + ": " + caption; }

private:
    QString name_;
    QStringList& journal_;
};

class JournalServer final : public VeskoServer {
public:
    // Hands out a copy of the present list, so a test can change `connected` between two captions.
    std::vector<std::shared_ptr<VeskoCamera>> cameras() const override { return connected; }
    std::vector<std::shared_ptr<VeskoCamera>> connected;
};

class TeleprompterServiceFixture : public ::testing::Test {
protected:
    void SetUp() override { VeskoServer::install(&server_); }
    void TearDown() override
    {
        // The installed server is a plain pointer to a member of the fixture. It is taken out
        // here, before the members are destroyed, so nothing can reach it afterwards.
        VeskoServer::install(nullptr);
        // Returns once the render queue has run this empty job.
        renderQueue().sync([] {});
    }

    QTemporaryDir dir_;
    // Built from dir_, so it must stay declared after it.
    Defaults store_{dir_.filePath("defaults.json")};
    JournalServer server_;
    QStringList journal_;
};

TEST_F(TeleprompterServiceFixture, InstalledServiceIsTheSharedOneAndRemembersTheLiveCard)
{
    // Taken before anything is installed, as the address to compare with once the services are
    // gone.
    HUDService& standIn = HUDService::shared();
    auto document = TarquelleDoc::fromText(QStringLiteral("Hello"));
    auto card = std::make_shared<Card>(QStringLiteral("# Hello"));
    {
        // Lives in a scope of its own so that its destruction, without a call to uninstall(), is
        // what gives the shared instance back.
        TeleprompterTextService service(store_);
        service.install();
        ASSERT_EQ(&HUDService::shared(), &service);
        // The shell's card-change handling goes through the seam.
        HUDService::shared().follow(card, document);
        EXPECT_EQ(service.latestCard(), card);
        EXPECT_EQ(service.latestDocument(), document);
        EXPECT_EQ(service.captionText.get(), "# Hello");
        service.teleprompterOpacity.set(0.5);
        EXPECT_DOUBLE_EQ(TeleprompterTextService(store_).teleprompterOpacity.get(), 0.5) << "stored at once";
    }
    // A service that goes away hands the shared instance back.
    EXPECT_EQ(&HUDService::shared(), &standIn);

    TeleprompterTextService first(store_), second(store_);
    first.install();
    second.install();
    first.uninstall();   // not the installed one: changes nothing
    EXPECT_EQ(&HUDService::shared(), &second);
    second.uninstall();
    EXPECT_EQ(&HUDService::shared(), &standIn);
}

TEST_F(TeleprompterServiceFixture, EveryCaptionGoesToEachCameraThenToTheDrawingApp)
{
    server_.connected = {std::make_shared<JournalCamera>("Phone", journal_), std::make_shared<JournalCamera>("Tablet", journal_)};
    TeleprompterTextService service(store_);
    service.setDrawingAppSender([&](const QString& caption) { journal_ << "drawing: " + caption; });
    auto card = std::make_shared<Card>(QStringLiteral("Hi\n// not for the prompter"));
    service.update(card, nullptr);
    // One comparison covers the filtered text, the single send to each receiver and their order.
    EXPECT_EQ(journal_, (QStringList{"Phone: Hi", "Tablet: Hi", "drawing: Hi"}));

    journal_.clear();
    card->setText(QString());
    EXPECT_EQ(journal_, (QStringList{"Phone: ", "Tablet: ", "drawing: "})) << "the empty caption is sent too";

    journal_.clear();
    // With no camera connected the drawing app must still get its caption.
    server_.connected.clear();
    card->setText(QStringLiteral("Alone"));
    EXPECT_EQ(journal_, QStringList{"drawing: Alone"});
}

// A dropped card is no longer kept alive by the teleprompter once another card is live.
TEST_F(TeleprompterServiceFixture, AReplacedCardIsReleased)
{
    TeleprompterTextService service(store_);
    auto card = std::make_shared<Card>(QStringLiteral("One"));
    std::weak_ptr<Card> watched = card;
    service.update(card, nullptr);
    // From here the service is the only possible owner of the card. The weak pointer can expire
    // only if update() lets go of it in every place it was kept.
    card.reset();
    service.update(std::make_shared<Card>(QStringLiteral("Two")), nullptr);
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(service.captionText.get(), "Two");
}

// The slide renderer's build steps, played and taken back, mark the caption once the
// main queue has run after each announcement.
TEST_F(TeleprompterServiceFixture, FollowsTheSlideRenderersBuildSteps)
{
    SlideRenderService slides([] { return 100.0; });
    TeleprompterTextService service(store_);
    service.followSlides(slides);
    auto card = std::make_shared<Card>(QStringLiteral("# Plan\n* Open (smile)\n* Close (bow)\nThanks"),
                                       std::make_shared<Slide>(std::nullopt, std::nullopt, std::nullopt));
    service.update(card, nullptr);
    EXPECT_EQ(service.captionText.get(), "# Plan\n* Open\n* Close\nThanks") << "no scene yet";

    slides.present(card->slide.get(), nullptr, false);
    // The renderer's announcement reaches the caption through the event loop, so it has to run
    // before the caption is read.
    test::spinEvents();
    EXPECT_EQ(service.captionText.get(), "# Plan\n_* Open_\n_* Close_\nThanks") << "both still to come";

    // Walks forward twice and back once. The first step makes Open strong with its remark. The
    // second moves the strong mark to Close, and Open loses both mark and remark. Going back makes
    // Open the last one shown again and Close one to come.
    struct Step {
        int step;
        const char* caption;
    } steps[] = {{1, "# Plan\n__* Open (smile)__\n_* Close_\nThanks"},
                 {1, "# Plan\n* Open\n__* Close (bow)__\nThanks"},
                 {-1, "# Plan\n__* Open (smile)__\n_* Close_\nThanks"}};
    for (const Step& s : steps) {
        slides.performAction(s.step);
        // Neighbouring captions all differ, so this fails if the refresh happens inside
        // performAction() itself.
        EXPECT_NE(service.captionText.get(), QString::fromUtf8(s.caption)) << "refreshed only after the change";
        test::spinEvents();
        EXPECT_EQ(service.captionText.get(), QString::fromUtf8(s.caption)) << "step " << s.step;
    }

    // Editing the live card's text refreshes at once, with the steps as they are.
    card->setText(QStringLiteral("* Open (smile)\n* Close (bow)"));
    // Read without spinning events, unlike after a build step. After the step back, Open is the
    // last shown and Close still to come, and the new text is marked accordingly.
    EXPECT_EQ(service.captionText.get(), "__* Open (smile)__\n_* Close_");

    slides.clearSlides();
    test::spinEvents();
    EXPECT_EQ(service.captionText.get(), "* Open\n* Close") << "no scene: no marks";
}

} // namespace
} // namespace vantle
