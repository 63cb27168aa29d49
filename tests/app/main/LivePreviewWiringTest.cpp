// The document window's live preview in the running program, with no camera helper
// installed or running: presenting the document shows the program as composed, the live
// slide's own colours, in the preview that replaces the card editor; ending the
// presentation brings the window back to what it showed when the presentation started.
#include "tests/app/main/RunningProgram.h"

#include "app/dashboard/DashboardSlideButton.h"
#include "app/editor/inspector/panel/InspectorToolbar.h"
#include "app/editor/window/DeckEditor.h"
#include "app/editor/window/EditorVirtualCameraPreview.h"
#include "app/editor/window/PictureInPicturePreview.h"
#include "app/editor/window/ToolbarButton.h"
#include "app/editor/window/ProgramPictureView.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/SlideDesign.h"
#include "app/model/TarquelleDoc.h"
#include "app/model/TarquelleDocConfiguration.h"
#include "app/output/CameraExtensionDevice.h"
#include "app/shell/HUDService.h"
#include "app/shell/Presentation.h"
#include "app/shell/views/DocumentWindowState.h"
#include "app/shell/views/ScriptNavigationBar.h"
#include "app/shell/views/ScriptNavigationMainButton.h"
#include "app/shell/VirtualCameraRenderer.h"
#include "tests/support/AudioSession.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class LivePreviewWiringTest : public test::AudioSessionSuite {};

// How many pixels of `picture`, inside `box`, show the design's green, give or take the
// conversions between the slide and the screen.
int greenPixels(const QImage& picture, const QRect& box)
{
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); y += 2)
        for (int x = box.left(); x <= box.right(); x += 2) {
            const QColor c = picture.pixelColor(x, y);
            if (c.green() > 190 && c.red() < 70 && c.blue() < 70) ++count;
        }
    return count;
}

TEST_F(LivePreviewWiringTest, PresentingWithoutTheCameraHelperShowsTheLiveSlideInThePreview)
{
    test::RunningProgram program;
    VirtualCameraRenderer::shared().start();   // as the application does once launched
    ASSERT_EQ(CameraExtensionDevice::extensionDevice(), nullptr) << "a camera helper is serving";
    std::shared_ptr<TarquelleDoc> doc;
    DocumentWindow* window = program.openNewDocument(
        [&doc] {
            // The title stands on one green area: the only green the program shows.
            auto configuration = TarquelleDoc::defaultConfiguration();
            configuration->slideDesign = std::make_shared<SlideDesign>(
                QStringLiteral("Green"), SlideDesign::Color{0, 1, 0, 1}, SlideDesign::BackgroundStyle::union_);
            doc = TarquelleDoc::fromText(QStringLiteral("# Welcome\nGood evening."), configuration);
            return doc;
        },
        true);
    ASSERT_NE(window, nullptr);
    window->resize(1280, 800);

    Presentation::shared().next(doc);
    EditorVirtualCameraPreview* preview = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        preview = window->findChild<EditorVirtualCameraPreview*>();
        return preview && preview->isVisible();
    }, 10000)) << "the live preview did not replace the card editor";
    ProgramPictureView* picture = preview->picture();
    ASSERT_NE(picture, nullptr);

    QImage shown;
    QRect box;
    const bool green = test::spinUntil(
        [&] {
            shown = picture->grab().toImage();
            box = picture->pictureRect().toAlignedRect().intersected(shown.rect());
            return greenPixels(shown, box) > 0;
        },
        15000);
    Presentation::shared().finish();
    test::spinEvents();
    ASSERT_TRUE(green) << "the preview does not show the live slide; centre "
                       << shown.pixelColor(box.center()).name().toStdString();
    // Outside the title's area the program is black, as the composed picture is with no camera.
    EXPECT_EQ(shown.pixelColor(box.left() + 4, box.top() + 4), QColor(Qt::black));
}

// What a document window shows of the presentation and the card it previews.
struct WindowLook {
    std::vector<QUuid> selected;
    QUuid previewed;
    bool bubble = false;
    DashboardSlideButton::Arrangement slidePad = DashboardSlideButton::Arrangement::textRow;
    QStringList startButton;
    QUuid hudNextCard;

    bool operator==(const WindowLook&) const = default;
};

std::ostream& operator<<(std::ostream& out, const WindowLook& look)
{
    out << "selected";
    for (const QUuid& id : look.selected) out << ' ' << id.toString().toStdString();
    return out << ", previewed " << look.previewed.toString().toStdString() << ", bubble " << look.bubble
               << ", slide pad " << int(look.slidePad) << ", start button \"" << look.startButton.join(' ').toStdString()
               << "\", HUD next card " << look.hudNextCard.toString().toStdString();
}

WindowLook lookOf(DeckEditorWindow& editor, DocumentWindowState& state)
{
    WindowLook look;
    for (const auto& card : state.selectedCards.get()) look.selected.push_back(card->id());
    if (DeckEditor* preview = editor.deckEditor(); preview && preview->isVisible()) {
        look.previewed = preview->card()->id();
        const auto* bubble = preview->findChild<PictureInPicturePreview*>();
        look.bubble = bubble && bubble->isVisible();
    }
    if (const auto* pad = editor.findChild<DashboardSlideButton*>()) look.slidePad = pad->arrangement();
    if (const auto* bar = editor.findChild<ScriptNavigationBar*>())
        for (const QLabel* label : bar->mainButton()->findChildren<QLabel*>())
            if (label->isVisibleTo(bar) && !label->text().isEmpty()) look.startButton << label->text();
    if (const auto& next = HUDService::shared().nextCard.get()) look.hudNextCard = next->id();
    return look;
}

TEST_F(LivePreviewWiringTest, EndingThePresentationBringsTheWindowBackToHowStartFoundIt)
{
    // Started with the first card selected (the one with the camera bubble), or another.
    for (const int selectedBefore : {0, 1}) {
        SCOPED_TRACE(selectedBefore);
        test::RunningProgram program;
        std::shared_ptr<TarquelleDoc> doc;
        DocumentWindow* window = program.openNewDocument(
            [&doc] {
                doc = TarquelleDoc::fromText(QStringLiteral("# Welcome\n\n## Agenda\n* One\n* Two\n\n# Thanks"));
                doc->script()->cards().front()->cameraSourceName = QStringLiteral("Camera");
                return doc;
            },
            true);
        ASSERT_NE(window, nullptr);
        window->resize(1400, 900);
        auto* root = window->findChild<DocumentWindowRoot*>();
        ASSERT_NE(root, nullptr);
        DeckEditorWindow& editor = *root->deckEditorWindow();
        DocumentWindowState& state = root->windowState();
        const auto& cards = doc->script()->cards();
        auto* inspectorButtons = editor.toolbar()->findChild<InspectorToolbar*>();
        ASSERT_NE(inspectorButtons, nullptr);
        inspectorButtons->button(InspectorTab::dashboard)->click();
        auto* bar = editor.findChild<ScriptNavigationBar*>();
        ASSERT_NE(bar, nullptr);

        state.moveFocus(DeckCardListField::markdown(cards[selectedBefore]), DeckCardListField::Reason::any);
        WindowLook before;
        ASSERT_TRUE(test::spinUntil([&] {
            before = lookOf(editor, state);
            return before.previewed == cards[selectedBefore]->id() && before.slidePad != DashboardSlideButton::Arrangement::textRow;
        })) << before;
        EXPECT_EQ(before.bubble, selectedBefore == 0) << before;

        // Start, then on to the last card, whose preview has no bubble.
        bar->mainButton()->click();
        ASSERT_TRUE(test::spinUntil([&] { return Presentation::shared().currentCard() == cards[0]; }));
        for (int step = 0; Presentation::shared().currentCard() != cards.back() && step < 10; ++step) {
            bar->mainButton()->click();
            test::spinEvents();
        }
        ASSERT_EQ(Presentation::shared().currentCard(), cards.back());
        ASSERT_TRUE(test::spinUntil([&] { return editor.mainArea() == DeckEditorWindow::MainArea::livePreview; }));

        bar->mainButton()->click();   // "End Presentation" on the last card
        WindowLook after;
        EXPECT_TRUE(test::spinUntil([&] {
            after = lookOf(editor, state);
            return after == before;
        })) << "before Start: " << before << "\nafter End: " << after;
    }
}

} // namespace
} // namespace vantle
