// What the inspector column shows for the window's tab and selection, and the document
// tab's list of the package's media files.
#include "tests/app/editor/inspector/panel/InspectorFixture.h"

#include "app/editor/inspector/panel/InspectorDocumentTab.h"
#include "platform/core/FileWrapper.h"

#include <QLineEdit>
#include <QToolButton>

namespace vantle {
namespace {

using Content = InspectorView::Content;
using test::spinEvents;

// Checks which content the inspector column builds for a tab and a selection, and how the document
// tab lists the files in the package. Each test prepares a document, opens a window on it through
// the fixture, and then reads the view's content kind or its content widget. Later changes go
// through the window state or the card itself, and settle() has to run before the view is read
// again, because rebuilds are queued.
class InspectorViewTest : public test::InspectorFixture {};

TEST_F(InspectorViewTest, TheCardTabShowsTheEditorForTheSelection)
{
    auto doc = documentOf({QStringLiteral("# One"), QStringLiteral("# Two"), QStringLiteral("# Three")});
    const auto cards = doc->script()->cards();
    cards[2]->slide = nullptr;   // a card without a slide
    DeckEditorWindow* editor = openInspector(doc, InspectorTab::card, {});
    InspectorView* view = inspectorOf(editor);
    ASSERT_NE(view, nullptr);
    EXPECT_GE(view->minimumWidth(), InspectorView::columnMinimumWidth);
    EXPECT_LE(view->maximumWidth(), InspectorView::columnMaximumWidth);

    // A missing slide matters for a single card alone. One slideless card leaves the column empty,
    // while a pair with one slideless card still gets the editor for several cards.
    const struct {
        const char* what;
        std::vector<std::shared_ptr<Card>> selection;
        Content content;
    } cases[] = {
        {"no card", {}, Content::nothing},
        {"one card with a slide", {cards[0]}, Content::cardEditor},
        {"one card without a slide", {cards[2]}, Content::nothing},
        {"two cards", {cards[0], cards[1]}, Content::multiCardEditor},
        {"two cards, one without a slide", {cards[1], cards[2]}, Content::multiCardEditor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        editor->windowState().selectedCards = c.selection;
        settle(editor);
        EXPECT_EQ(view->content(), c.content);
        // The widget pointer is null exactly when the content is nothing, so callers can't use
        // contentWidget() without checking it.
        EXPECT_EQ(view->contentWidget() != nullptr, c.content != Content::nothing);
    }
}

TEST_F(InspectorViewTest, ACardGivenASlideGetsItsEditorAndTheOtherTabsShowTheirContent)
{
    auto doc = documentOf({QStringLiteral("# One")});
    const auto card = doc->script()->cards()[0];
    card->slide = nullptr;
    DeckEditorWindow* editor = openInspector(doc, InspectorTab::card, {card});
    InspectorView* view = inspectorOf(editor);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->content(), Content::nothing);
    // The selection is not written again here. The slide of the card already selected is the one
    // thing that changes, and that has to be enough for the view to swap its empty content for the
    // editor.
    card->slide = std::make_shared<Slide>();
    settle(editor);
    EXPECT_EQ(view->content(), Content::cardEditor) << "the card's new slide is edited at once";

    // The card stays selected throughout, so the search tab's empty content comes from the tab and
    // not from an empty selection.
    const std::pair<InspectorTab, Content> tabs[] = {{InspectorTab::doc, Content::document},
                                                     {InspectorTab::dashboard, Content::dashboard},
                                                     {InspectorTab::search, Content::nothing}};
    for (const auto& [tab, content] : tabs) {
        editor->windowState().inspectorTab = tab;
        settle(editor);
        EXPECT_EQ(view->content(), content) << int(tab);
    }
}

TEST_F(InspectorViewTest, TheMediaSectionListsEveryFileOfThePackageWithANameThatTypingCannotChange)
{
    auto doc = documentOf({QStringLiteral("# One")});
    const QString movie = QStringLiteral("clip.mov");
    const QString picture = QStringLiteral("photo.png");
    // The files go straight into the package and no card refers to them, so the rows must come
    // from the package's contents. They are added before the window opens, so the first build of
    // the tab already finds them.
    doc->container()->setChild(movie, FileWrapper::regularFile("movie bytes"));
    doc->container()->setChild(picture, FileWrapper::regularFile("picture bytes"));
    DeckEditorWindow* editor = openInspector(doc, InspectorTab::doc, {});
    InspectorView* view = inspectorOf(editor);
    ASSERT_NE(view, nullptr);
    auto* tab = qobject_cast<InspectorDocumentTab*>(view->contentWidget());
    ASSERT_NE(tab, nullptr);

    QStringList shown;
    for (const auto& row : tab->mediaRows()) {
        shown << row.name->text();
        EXPECT_TRUE(row.name->isReadOnly());
        EXPECT_NE(row.reveal, nullptr) << "a file the package holds has a location to show";
    }
    EXPECT_EQ(shown, (QStringList{movie, picture}));

    QLineEdit* field = tab->mediaRows().front().name;
    // With the whole text selected, typing into an editable field would replace clip.mov with
    // renamed.mov. The unchanged text therefore shows that the keys had no effect, and the package
    // is checked as well as the field.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("renamed.mov"));
    spinEvents();
    EXPECT_EQ(field->text(), movie);
    ASSERT_TRUE(doc->container()->children().count(movie)) << "the file keeps its name";
    EXPECT_FALSE(doc->container()->children().count(QStringLiteral("renamed.mov")));
}

TEST_F(InspectorViewTest, AnEmptyMediaFolderListsNoRows)
{
    auto doc = documentOf({QStringLiteral("# One")});
    DeckEditorWindow* editor = openInspector(doc, InspectorTab::doc, {});
    auto* tab = qobject_cast<InspectorDocumentTab*>(inspectorOf(editor)->contentWidget());
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->mediaRows().empty());
    EXPECT_NE(tab->overlayDropZone(), nullptr) << "the branding image keeps its drop zone";
}

} // namespace
} // namespace vantle
