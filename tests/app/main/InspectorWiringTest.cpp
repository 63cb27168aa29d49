// The program's parts put the inspector into document windows: the window toolbar's Card
// button of the running application shows the inspector column on the selected card's
// editor, with card editing's image drop zones; a keystroke recorded in the inspector's
// trigger row is pressed, Super included, in the chosen application's window when the
// card goes live; a shared source named as a phone or tablet gets the device-frame picker.
// On a private PipeWire this process joins.
#include "tests/app/main/RunningProgram.h"

#include "app/editor/cards/ImageDropZoneView.h"
#include "app/editor/inspector/KeystrokeTextField.h"
#include "app/editor/inspector/KeystrokeTriggerEditor.h"
#include "app/editor/inspector/panel/InspectorToolbar.h"
#include "app/editor/inspector/panel/InspectorView.h"
#include "app/editor/window/DeckEditorWindow.h"
#include "app/editor/window/DocumentWindowRoot.h"
#include "app/editor/window/ScreenCapturePanel.h"
#include "app/editor/window/ToolbarButton.h"
#include "app/model/Card.h"
#include "app/model/KeystrokeTrigger.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Presentation.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/ShareableWindow.h"
#include "app/shell/views/DocumentController.h"
#include "app/shell/views/DocumentWindow.h"
#include "app/shell/views/DocumentWindowState.h"
#include "app/shell/views/AppIcon.h"
#include "app/shell/views/AppLabel.h"
#include "app/shell/views/TarquelleApp.h"
#include "app/sources/ScreenCapture.h"
#include "app/sources/DeviceFrameCatalogue.h"
#include "platform/core/Defaults.h"
#include "tests/app/control/KeyRecorder.h"
#include "tests/platform/capture/TestXWindow.h"
#include "tests/support/AudioSession.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vantle {
namespace {

class InspectorWiringTest : public test::AudioSessionSuite {
protected:
    // The inspector column of the window's editor, showing the selected card.
    static InspectorView* showCardInspector(DocumentWindow* window)
    {
        auto* root = window->findChild<DocumentWindowRoot*>();
        if (!root) return nullptr;
        DeckEditorWindow* editor = root->deckEditorWindow();
        auto* toolbar = editor->toolbar()->findChild<InspectorToolbar*>();
        auto* inspector = qobject_cast<InspectorView*>(editor->inspector());
        if (!toolbar || !inspector) return nullptr;
        toolbar->button(InspectorTab::card)->click();
        if (!test::spinUntil([&] { return inspector->content() == InspectorView::Content::cardEditor; })) return nullptr;
        return inspector;
    }
};

TEST_F(InspectorWiringTest, TheCardButtonOfARunningProgramsWindowShowsTheCardInspector)
{
    test::RunningProgram program;
    DocumentWindow* window = program.openNewDocument(QStringLiteral("# Hello"), true);
    ASSERT_NE(window, nullptr);
    auto* root = window->findChild<DocumentWindowRoot*>();
    ASSERT_NE(root, nullptr);
    DeckEditorWindow* editor = root->deckEditorWindow();
    auto* toolbar = editor->toolbar()->findChild<InspectorToolbar*>();
    ASSERT_NE(toolbar, nullptr) << "the window toolbar carries the inspector buttons";
    auto* inspector = qobject_cast<InspectorView*>(editor->inspector());
    ASSERT_NE(inspector, nullptr) << "the window hosts the inspector column";
    EXPECT_FALSE(inspector->isVisible());

    toolbar->button(InspectorTab::card)->click();
    ASSERT_TRUE(test::spinUntil([&] { return inspector->content() == InspectorView::Content::cardEditor; }));
    EXPECT_TRUE(inspector->isVisible());
    EXPECT_TRUE(editor->windowState().showingInspector.get());
    // The image slots are card editing's drop zones, not the labels standing in: the
    // document tab's overlay picture has one.
    toolbar->button(InspectorTab::doc)->click();
    ASSERT_TRUE(test::spinUntil([&] { return inspector->content() == InspectorView::Content::document; }));
    EXPECT_NE(inspector->findChild<ImageDropZoneView*>(), nullptr);

}

TEST_F(InspectorWiringTest, AKeystrokeRecordedInTheInspectorIsPressedWithSuperWhenTheCardGoesLive)
{
    VANTLE_SKIP_IF_MISSING(test::missingDisplay());
    test::KeyRecorder target("Show control", std::string("show-control\0ShowControl\0", 26));
    ASSERT_TRUE(target.ok()) << "the X server on DISPLAY does not answer";
    auto trigger = std::make_shared<KeystrokeTrigger>(QUuid::createUuid(), QStringLiteral("⌘K"), QStringLiteral("ShowControl"));
    const auto document = TarquelleDoc::fromText(QStringLiteral("# Welcome"));
    document->script()->cards().front()->triggers = Card::TriggerList{Trigger(trigger)};

    test::RunningProgram program;
    DocumentWindow* window = program.openNewDocument([document] { return document; }, true);
    ASSERT_NE(window, nullptr);
    InspectorView* inspector = showCardInspector(window);
    ASSERT_NE(inspector, nullptr) << "the window shows the card inspector";
    auto* row = inspector->findChild<KeystrokeTriggerEditor*>();
    ASSERT_NE(row, nullptr) << "the card's triggers are edited in the inspector";

    // The user records Super+Shift+P in the row's field.
    QApplication::setActiveWindow(window);
    row->keystrokeField()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(row->keystrokeField()->isCapturing());
    QTest::keyClick(row->keystrokeField(), Qt::Key_P, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_EQ(trigger->keystroke.get(), "⇧⌃P");

    // The card goes live in this process: its work runs while the events are awaited.
    Presentation::shared().next(document);
    EXPECT_TRUE(test::spinUntil([&] { return target.events(0).size() >= 2; }, 10000));
    const std::uint16_t held = XCB_MOD_MASK_4 /* Super */ | XCB_MOD_MASK_SHIFT;
    EXPECT_EQ(target.events(2), (std::vector<test::KeyEvent>{{true, 'p', held, true}, {false, 'p', held, true}}));
    Presentation::shared().finish();
    test::spinEvents();
}

TEST_F(InspectorWiringTest, TheSharedSourceRowShowsTheIconOfTheApplicationItNamesExactly)
{
    VANTLE_SKIP_IF_MISSING(test::missingDisplay());
    test::TestXConnection x;
    ASSERT_TRUE(x.ok());
    test::TestXWindow notes(x, 240, 240, 320, 180, 0x3366aa, "Notes", std::string("ledger-pad\0LedgerPad\0", 21));
    const auto document = TarquelleDoc::fromText(QStringLiteral("# Welcome"));
    const std::shared_ptr<Card> card = document->script()->cards().front();
    card->sharedSourceName = QStringLiteral("LedgerPad");

    test::RunningProgram program;
    auto* capture = dynamic_cast<ScreenCapture*>(&ScreenCaptureState::shared());
    ASSERT_NE(capture, nullptr) << "the program's screen capture is not the shared one";
    // The capture has listed the window's application before the inspector appears.
    std::optional<ShareableWindow::Application> owner;
    capture->refresh();
    ASSERT_TRUE(test::spinUntil([&] {
        for (const auto& application : AppLabel::runningApplications(*capture).value_or(std::vector<ShareableWindow::Application>{}))
            if (application.name == QLatin1String("LedgerPad")) owner = application;
        return owner.has_value();
    }, 10000)) << "the window's application was never listed";

    DocumentWindow* window = program.openNewDocument([document] { return document; }, true);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(showCardInspector(window), nullptr) << "the window shows the card inspector";
    // The label of the source the card shares, once it appeared and chose its icon.
    const auto shownLabel = [&](const QString& title) -> AppLabel* {
        for (auto* panel : window->findChildren<ScreenCapturePanel*>())
            if (AppLabel* label = panel->chosenLabel(); label && label->isVisible() && label->title() == title && label->icon())
                return label;
        return nullptr;
    };

    struct Case {
        const char* sharedSource;
        std::optional<QString> bundleIdentifier;
    } cases[] = {
        {"LedgerPad", owner->bundleIdentifier},   // the application's own name
        {"LedgerPad: Notes", std::nullopt},       // a window's name only contains it
        {"ledgerpad", std::nullopt},              // names compare exactly
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.sharedSource);
        card->sharedSourceName = name;
        AppLabel* label = nullptr;
        ASSERT_TRUE(test::spinUntil([&] { return (label = shownLabel(name)) != nullptr; })) << c.sharedSource;
        EXPECT_EQ(label->titleLabel()->text(), name);
        EXPECT_EQ(label->icon()->bundleIdentifier(), c.bundleIdentifier) << c.sharedSource;
    }
}

// The card inspector's "Screen Sharing" section offers a frame for any source whose name
// holds "iPad" or "Phone", in exactly those letters.
TEST_F(InspectorWiringTest, TheCardInspectorOffersADeviceFrameForSourcesNamedAsPhonesOrTablets)
{
    // The listing the picker asks for goes nowhere but this machine.
    Defaults::standard().setValue(DeviceFrameCatalogue::hostKey, "http://127.0.0.1:1");
    test::RunningProgram program;
    const std::pair<const char*, bool> cases[] = {
        {"Work Phone", true}, {"Mirror: iPhone", true}, {"Studio iPad", true}, {"work phone", false}, {"Notes", false}};
    for (const auto& [name, device] : cases) {
        SCOPED_TRACE(name);
        const auto document = TarquelleDoc::fromText(QStringLiteral("# Shared"));
        document->script()->cards().front()->sharedSourceName = QString::fromUtf8(name);
        DocumentWindow* window = program.openNewDocument([document] { return document; }, true);
        ASSERT_NE(window, nullptr);
        InspectorView* inspector = showCardInspector(window);
        ASSERT_NE(inspector, nullptr);
        auto* panel = inspector->findChild<ScreenCapturePanel*>();
        ASSERT_NE(panel, nullptr) << "the card's shared source is shown in the inspector";
        EXPECT_EQ(panel->chosenName()->text(), QString::fromUtf8(name));
        EXPECT_EQ(panel->framePicker()->isVisible(), device);
    }
    Defaults::standard().remove(DeviceFrameCatalogue::hostKey);
}

} // namespace
} // namespace vantle
