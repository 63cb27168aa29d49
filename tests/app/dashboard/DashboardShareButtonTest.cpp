// The share pad against the shared presentation: what it names and how it is lit in each
// sharing state, what a click does first, the share and context menus, dropped and
// pasted files, and the file chooser.
#include "app/dashboard/DashboardShareButton.h"

#include "app/dashboard/ControlPad.h"
#include "app/shell/Color.h"
#include "tests/app/dashboard/DashboardSharePads.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace vantle {
namespace {

// Title and share name hold the same text, so an expected main.cpp does not tell which of the two
// was read.
struct TitledWindow final : Presentable {
    QString presentationIdentifier() const override { return QStringLiteral("window"); }
    std::optional<QString> title() const override { return QStringLiteral("main.cpp"); }
    std::optional<QString> shareName() const override { return QStringLiteral("main.cpp"); }
};

// Compares the whole text, case included, and returns the first match or null. Submenus are not
// searched: an entry inside one is found by passing that submenu, as the cameras test does.
QAction* find(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text() == text) return action;
    return nullptr;
}

// Writes a separator as "---", so an expected list checks the grouping as well as the entries. A
// submenu appears by its own title, without its contents.
QStringList texts(const QMenu& menu)
{
    QStringList out;
    for (const QAction* action : menu.actions()) out << (action->isSeparator() ? QStringLiteral("---") : action->text());
    return out;
}

class DashboardShareButtonTest : public test::DashboardPadFixture {
protected:
    // The item goes in before the host, so anything that reacts to the host change already finds
    // the window to name.
    void shareWindow()
    {
        padCapture.item = std::make_shared<TitledWindow>();
        presentation().setCurrentPresentingHost(&padCapture);
    }
};

TEST_F(DashboardShareButtonTest, NamesAndLightsThePadForEachSharingState)
{
    // Opacity and outline are separate expectations: in the table a shared window is faint at 0.4
    // yet has the pink outline, while a stored desktop is at 1.0 with the inactive outline.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString title;
        double opacity;
        bool active;
    };
    const Case cases[] = {
        {"nothing at all", [] {}, QStringLiteral("Share..."), 0.4, false},
        {"a shared desktop is stored",
         [] { ScreenCaptureState::shared().sharedDesktopName.set(QStringLiteral("Display 1920 x 1080")); },
         QStringLiteral("Display 1920 x 1080"), 1.0, false},
        {"a default share is stored too",
         [] {
             // With both names stored, the pad shows the default share, Terminal, and not the
             // desktop. The next case drops the desktop name and gets the plain "Share..." back,
             // so the default share is shown here only together with a stored desktop.
             ScreenCaptureState::shared().sharedDesktopName.set(QStringLiteral("Display 1920 x 1080"));
             Presentation::shared().setDefaultShare(QStringLiteral("Terminal"));
         },
         QStringLiteral("Terminal"), 1.0, false},
        {"a default share alone does not light it",
         [] { Presentation::shared().setDefaultShare(QStringLiteral("Terminal")); }, QStringLiteral("Share..."), 0.4,
         false},
        {"a full-screen picture", [this] { padSlides.fullScreenImage = true; }, QStringLiteral("Image"), 0.4, true},
        {"a shared window", [this] { shareWindow(); }, QStringLiteral("main.cpp"), 0.4, true},
        {"the current card shares a source",
         [this] {
             // The title comes from the card's last argument, Slides App, and not from the card's
             // own title, Demo.
             liveCard(std::make_shared<Card>(QStringLiteral("Demo"), nullptr, std::nullopt, std::nullopt,
                                               QStringLiteral("Slides App")));
         },
         QStringLiteral("Slides App"), 1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is arranged before the button exists, so the constructor itself has to read
        // it; no refresh() follows.
        c.arrange();
        DashboardShareButton button;
        EXPECT_EQ(button.pad()->caption(), QStringLiteral("Share"));
        EXPECT_EQ(button.pad()->title(), c.title);
        EXPECT_DOUBLE_EQ(button.pad()->padOpacity(), c.opacity);
        EXPECT_EQ(button.pad()->padStyle().outline, c.active ? Color::brandPink() : ControlPadStyle::inactiveOutline());
        // Even the active cases keep the window symbol, because nothing hovers over the pad here.
        EXPECT_EQ(button.pad()->symbol(), QStringLiteral("macwindow"));
        // The picture flag and the desktop name are put back by hand as well, so a case cannot
        // pass on state left by the one before it.
        reset();
        padSlides.fullScreenImage = false;
        ScreenCaptureState::shared().sharedDesktopName.set(QString());
    }
}

TEST_F(DashboardShareButtonTest, HoveringShowsTheStopSymbolOnlyWhenSomethingCanBeStopped)
{
    DashboardShareButton button;
    // The signal is emitted directly, so the test needs no shown window and no real mouse
    // position. With nothing to stop, the symbol must stay as it was.
    emit button.pad()->hoverChanged(true);
    EXPECT_EQ(button.pad()->symbol(), QStringLiteral("macwindow"));
    padSlides.fullScreenImage = true;
    // The fake's flag is a plain field that notifies nobody, so the button has to be told to look
    // again. The hover from the earlier signal must survive this refresh for the symbol to become
    // xmark.
    button.refresh();
    EXPECT_EQ(button.pad()->symbol(), QStringLiteral("xmark"));
    emit button.pad()->hoverChanged(false);
    EXPECT_EQ(button.pad()->symbol(), QStringLiteral("macwindow"));
}

TEST_F(DashboardShareButtonTest, AClickStopsTheShareBeforeAnythingElse)
{
    // A shared window and a default share are both in place, so the click has two possible
    // meanings and the test shows which one wins.
    shareWindow();
    Presentation::shared().setDefaultShare(QStringLiteral("Terminal"));
    DashboardShareButton button;
    button.show();
    QTest::mouseClick(button.pad(), Qt::LeftButton, {}, QPoint(20, 25));
    EXPECT_TRUE(events.contains(QStringLiteral("stop capture")));
    // The same click must not go on to capture Terminal, or stopping one share would start
    // another.
    EXPECT_FALSE(events.contains(QStringLiteral("capture Terminal")));
    EXPECT_EQ(presentation().currentPresentingHost(), nullptr);
}

TEST_F(DashboardShareButtonTest, AClickSharesTheCurrentCardsContentElseTheDefaultShare)
{
    Presentation::shared().setDefaultShare(QStringLiteral("Terminal"));
    DashboardShareButton::padTapped();
    // The event loop gets a turn before the events are read, since the capture need not be
    // requested inside the call itself.
    test::spinEvents();
    EXPECT_TRUE(events.contains(QStringLiteral("capture Terminal")));

    // Without this, the Terminal capture recorded above would fail the check that the card's
    // content is shared instead.
    events.clear();
    // The default share is still Terminal at this point, so the card's source has to take
    // precedence over it.
    liveCard(std::make_shared<Card>(QStringLiteral("Demo"), nullptr, std::nullopt, std::nullopt,
                                    QStringLiteral("Slides App")));
    DashboardShareButton::padTapped();
    test::spinEvents();
    EXPECT_TRUE(events.contains(QStringLiteral("capture Slides App")));
    EXPECT_FALSE(events.contains(QStringLiteral("capture Terminal")));
}

TEST_F(DashboardShareButtonTest, AClickTakesAFullScreenPictureOffTheSlideOrClearsTheSlides)
{
    // The picture flag is set but there is no live slide to take a picture from, so the click
    // falls back to clearing all slides.
    padSlides.fullScreenImage = true;
    DashboardShareButton::padTapped();
    EXPECT_EQ(events, QStringList{"clear slides"});

    events.clear();
    auto slide = std::make_shared<Slide>(QStringLiteral("Picture"), std::nullopt,
                                         QUrl::fromLocalFile(QStringLiteral("/tmp/picture.png")), std::nullopt,
                                         SlideLayout::fullScreenEphemeral, std::nullopt);
    // The fake still reports a full-screen picture; what changes the outcome is that a live slide
    // now carries it.
    padSlides.live = slide;
    int announced = 0;
    // Counts just the calls without a URL, so a call that still delivers the old picture would not
    // disturb the count.
    slide->absoluteMediaURL.sink(&padCapture, [&announced](const std::optional<QUrl>& url) {
        if (!url) ++announced;
    });
    DashboardShareButton::padTapped();
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(slide->absoluteMediaURL.get().has_value());
    EXPECT_EQ(events, QStringList{"present slide"});   // no document, not the temporary slide
    // The slide that was live is presented again as the same object, now without its picture,
    // rather than a copy of it.
    EXPECT_EQ(padSlides.presented, slide);
}

TEST_F(DashboardShareButtonTest, TheContextMenuOffersTheDefaultShareTheZoomAndTheDeepLink)
{
    DashboardShareButton button;
    button.fillContextMenu();
    // With nothing shared there is no entry for a default share or a zoom, and the list begins
    // with the separator.
    EXPECT_EQ(texts(*button.contextMenu()), (QStringList{"---", "Copy Deep Link"}));

    // Puts other text on the clipboard first, so the link found afterwards must come from the
    // action.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    find(*button.contextMenu(), QStringLiteral("Copy Deep Link"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("vantle://toggle-share"));
    // The link is offered as plain text and in no second format.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{"text/plain"});

    shareWindow();
    // The menu's entries follow the state at the time of filling, so it is filled again after each
    // change and the actions are looked up afresh.
    button.fillContextMenu();
    EXPECT_EQ(texts(*button.contextMenu()),
              (QStringList{"Set main.cpp as Default Share", "---", "Save Zoom for main.cpp",
                           "Used when you press Reset Zoom on this desktop", "Copy Deep Link"}));
    find(*button.contextMenu(), QStringLiteral("Set main.cpp as Default Share"))->trigger();
    EXPECT_EQ(presentation().defaultShare(), QStringLiteral("main.cpp"));

    button.fillContextMenu();
    // main.cpp is now both the shared window and the default share, so the entry that set it has
    // turned into the one that clears it.
    QAction* clear = find(*button.contextMenu(), QStringLiteral("Clear Default Share"));
    ASSERT_NE(clear, nullptr);
    clear->trigger();
    // Clearing leaves no value at all, which is different from an empty name.
    EXPECT_EQ(presentation().defaultShare(), std::nullopt);
}

TEST_F(DashboardShareButtonTest, AMovieOffersNoDefaultShare)
{
    padMovies.item = std::make_shared<test::FakePresentable>(QStringLiteral("movie"));
    presentation().setCurrentPresentingHost(&padMovies);
    DashboardShareButton button;
    button.fillContextMenu();
    // The default share entry would stand before this separator, so a separator in first place
    // shows that it was left out.
    EXPECT_EQ(texts(*button.contextMenu()).first(), QStringLiteral("---"));
    // The zoom entry is still offered for a movie, with the word Share where the window test had
    // main.cpp.
    EXPECT_NE(find(*button.contextMenu(), QStringLiteral("Save Zoom for Share")), nullptr);
}

// One camera with two sources. The first text of a source, such as front, comes back in the
// recorded event Phone/front; the second, Front Camera, is what the menu shows.
struct SubsourceCamera final : VeskoCamera {
    QString name() const override { return QStringLiteral("Phone"); }
    std::vector<VideoSourceProxy> sources() const override
    {
        return {{QStringLiteral("front"), QStringLiteral("Front Camera"), QStringLiteral("camera")},
                {QStringLiteral("screen"), QStringLiteral("Screen"), QStringLiteral("display")}};
    }
    void applyPresentationLayout(std::optional<SlideLayout>, SceneLayout) override {}
};

TEST_F(DashboardShareButtonTest, TheCamerasMenuSharesACameraInThePictureInPictureLayout)
{
    // Three kinds of entry: a plain camera that is already shared, one that will be hidden, and
    // one with sources of its own.
    sources.videoSources = {SourceSelection::captureDevice(QStringLiteral("Desk Cam")),
                            SourceSelection::captureDevice(QStringLiteral("Hidden Cam")),
                            SourceSelection::veskoCamera(std::make_shared<SubsourceCamera>())};
    sources.sharedCamera = SourceSelection::captureDevice(QStringLiteral("Desk Cam"));
    // This flag lives in the shared settings and would outlast the test; the fixture's TearDown
    // sets it back to false.
    Settings::shared().configuration(SourceSelection::captureDevice(QStringLiteral("Hidden Cam")))->isHidden = true;

    DashboardShareButton button;
    button.fillShareMenu();
    QStringList top = texts(*button.shareMenu());
    EXPECT_EQ(top.first(), QStringLiteral("Cameras"));
    // Checks the first entry and the last four, and leaves open what stands between them.
    EXPECT_EQ(top.mid(top.size() - 4), (QStringList{"Share Image...", "Share Video...", "---", "Paste Image"}));

    QMenu* cameras = find(*button.shareMenu(), QStringLiteral("Cameras"))->menu();
    ASSERT_NE(cameras, nullptr);
    // Hidden Cam is missing, and Phone is followed by its two sources inside its own pair of
    // separators.
    EXPECT_EQ(texts(*cameras), (QStringList{"Desk Cam", "---", "Phone", "Front Camera", "Screen", "---"}));
    QAction* desk = find(*cameras, QStringLiteral("Desk Cam"));
    EXPECT_TRUE(desk->isChecked());
    EXPECT_FALSE(find(*cameras, QStringLiteral("Phone"))->isChecked());
    EXPECT_EQ(find(*cameras, QStringLiteral("Front Camera"))->property("symbol").toString(), QStringLiteral("circle"));

    // The shared camera's entry shares it again; it is never switched off from here.
    desk->trigger();
    EXPECT_TRUE(events.contains(QStringLiteral("shared camera Desk Cam")));
    // Sharing a camera from this menu also switches the layout and makes the camera state the
    // presenting host, in place of whatever was presented before.
    EXPECT_EQ(presentation().layout(), SceneLayout::contentWithPictureInPicture);
    EXPECT_EQ(presentation().currentPresentingHost(), &VideoSourcesState::shared());

    find(*cameras, QStringLiteral("Front Camera"))->trigger();
    EXPECT_TRUE(events.contains(QStringLiteral("shared camera Phone/front")));
}

TEST_F(DashboardShareButtonTest, OpeningTheMenusTwiceLeavesOneCamerasMenu)
{
    DashboardShareButton button;
    button.fillShareMenu();
    button.fillShareMenu();
    // Counts direct children, so a menu nested inside Cameras would not add to the number. A
    // second filling that kept the old submenu would give 2.
    EXPECT_EQ(button.shareMenu()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(), 1);
}

TEST_F(DashboardShareButtonTest, ADroppedFileIsSharedOnlyTheFirstAndALookupTableGoesToTheMainCamera)
{
    // An empty list is refused with false, whereas the lists below all return true, even those
    // that share nothing.
    EXPECT_FALSE(DashboardShareButton::handleDrop({}));

    struct Case {
        QList<QUrl> urls;
        QStringList expected;
    };
    // The first URL decides alone: with look.cube before talk.mp4 the table is loaded and no movie
    // plays. A text file or a web address in first place leaves the event list empty.
    const Case cases[] = {
        {{QUrl::fromLocalFile("/tmp/talk.mp4"), QUrl::fromLocalFile("/tmp/other.mov")}, {"play movie talk.mp4"}},
        {{QUrl::fromLocalFile("/tmp/look.cube"), QUrl::fromLocalFile("/tmp/talk.mp4")},
         {"lookup table look.cube for Select camera..."}},
        {{QUrl::fromLocalFile("/tmp/notes.txt")}, {}},
        {{QUrl(QStringLiteral("https://example.com/talk.mp4"))}, {}},
    };
    for (const Case& c : cases) {
        events.clear();
        EXPECT_TRUE(DashboardShareButton::handleDrop(c.urls));
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(DashboardShareButtonTest, ADragOverThePadLightsItGreenAndTheDropShares)
{
    DashboardShareButton button;
    button.show();
    // The events below keep a pointer to this data, so it has to live until both have been
    // delivered.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/talk.webm"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The events are sent straight to the button, not to the pad inside it, so no real drag is
    // needed.
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.droppingURL());
    EXPECT_EQ(button.pad()->padStyle().outline, ControlPadStyle::highlightOutline());
    EXPECT_TRUE(button.isActive());

    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &drop);
    EXPECT_FALSE(button.droppingURL());
    // The fake movie host just records the call and shows nothing, so the outline returns to
    // inactive instead of turning pink.
    EXPECT_EQ(button.pad()->padStyle().outline, ControlPadStyle::inactiveOutline());
    EXPECT_TRUE(events.contains(QStringLiteral("play movie talk.webm")));
}

TEST_F(DashboardShareButtonTest, PastingWritesEachImageToAPrivateFileAndTextPastesNothing)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("just text"));
    EXPECT_EQ(DashboardShareButton::pasteImage(), std::nullopt);

    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(image);
    const auto first = DashboardShareButton::pasteImage();
    // Pasting the same clipboard image again must give another file, so a later paste does not
    // overwrite a picture still in use.
    const auto second = DashboardShareButton::pasteImage();
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    for (const QUrl& url : {*first, *second}) {
        const QFileInfo file(url.toLocalFile());
        EXPECT_TRUE(file.exists());
        EXPECT_TRUE(file.suffix() == QLatin1String("tiff") || file.suffix() == QLatin1String("png"));
        // Reading a pixel back shows that the file is a complete image and not merely an existing
        // name.
        EXPECT_EQ(QImage(file.filePath()).pixelColor(0, 0), QColor(Qt::red));
        const QFileInfo folder(file.absolutePath());
        // The mask picks out reading and writing by group and others, and none of these bits may
        // be set on the folder. Execute bits are not looked at.
        EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                  QFile::Permissions());
    }
}

TEST_F(DashboardShareButtonTest, TheFileChooserOffersTheMoviesAndSharesTheChosenOne)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("keynote.m4v"));
    QFile file(path);
    // An empty file will do, because the fake movie host uses the file's name and does not open
    // it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    DashboardShareButton button;
    button.show();
    for (const bool accept : {false, true}) {
        events.clear();
        QStringList filters;
        // chooseAndShareVideo() blocks while its dialog is open, so the answer is queued
        // beforehand and runs inside the dialog's own event loop. The locals captured by reference
        // are still alive then.
        QTimer::singleShot(0, [&] {
            test::spinUntil([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; });
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // A failed assertion here leaves just this function object, not the whole test.
            ASSERT_NE(dialog, nullptr);
            filters = dialog->nameFilters();
            if (!accept) return dialog->reject();
            dialog->selectFile(path);
            // QFileDialog keeps accept() protected, so it is called by name as a slot.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        button.chooseAndShareVideo();
        EXPECT_EQ(filters, QStringList{"Movies (*.mov *.mp4 *.m4v *.webm)"});
        // A dismissed dialog must record nothing; the accepted one plays the chosen file.
        EXPECT_EQ(events, accept ? QStringList{"play movie keynote.m4v"} : QStringList{});
    }
}

TEST_F(DashboardShareButtonTest, ShowingThePadRefreshesTheCaptureLists)
{
    DashboardShareButton button;
    // Building the button must not refresh the lists; that waits until the pad is shown.
    EXPECT_FALSE(events.contains(QStringLiteral("refresh capture lists")));
    button.show();
    EXPECT_TRUE(events.contains(QStringLiteral("refresh capture lists")));
}

} // namespace
} // namespace vantle
