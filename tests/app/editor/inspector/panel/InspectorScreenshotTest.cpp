// The document window on the sample script at 1280 x 800 with the inspector shown, against
// reference pictures a person looked at: the card tab on the first card, the card tab on
// two cards, and the document tab. A layout change shows as a large share of differing
// pixels; font rendering differences between machines stay under the tolerance.
// VANTLE_UPDATE_SCREENSHOTS=1 writes new references instead.
#include "tests/app/editor/inspector/panel/InspectorFixture.h"

#include "tests/support/ImageComparison.h"

#include <QDir>
#include <QImage>

namespace vantle {
namespace {

using test::spinEvents;

QString referencePath(const QString& name)
{
    return QStringLiteral(VANTLE_FIXTURES_DIR "/../app/editor/inspector/panel/screenshots/") + name +
           QStringLiteral(".png");
}

class InspectorScreenshotTest : public test::InspectorFixture {};

TEST_F(InspectorScreenshotTest, TheInspectorLooksAsTheReferencesShow)
{
    QString error;
    DocumentWindow* window = DocumentController::shared().openDocument(
        QStringLiteral(VANTLE_FIXTURES_DIR "/../../examples/Sample Talk.vantle"), &error);
    ASSERT_NE(window, nullptr) << error.toStdString();
    window->resize(1280, 800);
    activate(window);
    DeckEditorWindow* editor = editorOf(window);
    ASSERT_NE(editor, nullptr);
    const auto& cards = window->document()->script()->cards();
    ASSERT_GE(cards.size(), 3u);

    const struct {
        QString name;
        InspectorTab tab;
        std::vector<std::shared_ptr<Card>> selection;
    } shots[] = {{QStringLiteral("InspectorFirstCard"), InspectorTab::card, {cards[0]}},
                 {QStringLiteral("InspectorTwoCards"), InspectorTab::card, {cards[0], cards[1]}},
                 {QStringLiteral("InspectorDocument"), InspectorTab::doc, {cards[0]}}};
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.name.toStdString());
        editor->windowState().selectedCards = shot.selection;
        editor->windowState().inspectorTab = shot.tab;
        editor->windowState().showingInspector = true;
        settle(editor);
        spinEvents();
        const QImage picture = window->grab().toImage();
        ASSERT_EQ(picture.size(), QSize(1280, 800));
        const QString path = referencePath(shot.name);
        if (qEnvironmentVariableIsSet("VANTLE_UPDATE_SCREENSHOTS")) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            ASSERT_TRUE(picture.save(path));
            continue;
        }
        const QImage reference(path);
        ASSERT_FALSE(reference.isNull()) << "no reference " << path.toStdString();
        const double share = test::differingShare(picture, reference);
        const QString actual = QDir::temp().filePath(shot.name + QStringLiteral("-actual.png"));
        if (share >= 0.03) picture.save(actual);
        EXPECT_LT(share, 0.03) << "the window differs from " << path.toStdString() << "; the picture is in "
                               << actual.toStdString();
    }
}

} // namespace
} // namespace vantle
