// The document window on the sample script at 1280 x 800, against reference pictures a
// person looked at: the first card selected, and the third. A change in layout shows up as
// a large share of differing pixels; font rendering differences between machines stay
// under the tolerance. VANTLE_UPDATE_SCREENSHOTS=1 writes new references instead.
#include "tests/app/editor/window/EditorWindowFixture.h"

#include "app/shell/views/DocumentWindowState.h"
#include "tests/support/ImageComparison.h"

#include <QDir>
#include <QImage>

namespace vantle {
namespace {

using test::differingShare;
using test::spinEvents;


QString referencePath(const QString& name)
{
    return QStringLiteral(VANTLE_FIXTURES_DIR "/../app/editor/window/screenshots/") + name + QStringLiteral(".png");
}

class EditorWindowScreenshotTest : public test::EditorWindowFixture {};

TEST_F(EditorWindowScreenshotTest, TheSampleScriptLooksAsTheReferencesShow)
{
    QString error;
    DocumentWindow* window =
        DocumentController::shared().openDocument(QStringLiteral(VANTLE_FIXTURES_DIR "/../../examples/Sample Talk.vantle"), &error);
    ASSERT_NE(window, nullptr) << error.toStdString();
    window->resize(1280, 800);
    activate(window);
    DeckEditorWindow* editor = editorOf(window);
    ASSERT_NE(editor, nullptr);
    const auto& cards = window->document()->script()->cards();
    ASSERT_GE(cards.size(), 3u);

    const std::pair<QString, std::shared_ptr<Card>> shots[] = {{QStringLiteral("SampleScriptFirstCard"), cards[0]},
                                                               {QStringLiteral("SampleScriptThirdCard"), cards[2]}};
    for (const auto& shot : shots) {
        const auto& [name, card] = shot;
        SCOPED_TRACE(name.toStdString());
        editor->windowState().selectedCards = std::vector<std::shared_ptr<Card>>{card};
        ASSERT_TRUE(test::spinUntil([&] { return editor->editedCard() == shot.second; }));
        spinEvents();
        const QImage picture = window->grab().toImage();
        ASSERT_EQ(picture.size(), QSize(1280, 800));
        const QString path = referencePath(name);
        if (qEnvironmentVariableIsSet("VANTLE_UPDATE_SCREENSHOTS")) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            ASSERT_TRUE(picture.save(path));
            continue;
        }
        const QImage reference(path);
        ASSERT_FALSE(reference.isNull()) << "no reference " << path.toStdString();
        const double share = differingShare(picture, reference);
        if (share >= 0.03) picture.save(QDir::temp().filePath(name + QStringLiteral("-actual.png")));
        EXPECT_LT(share, 0.03) << "the window differs from " << path.toStdString() << "; the picture is in "
                               << QDir::temp().filePath(name + QStringLiteral("-actual.png")).toStdString();
    }
}

} // namespace
} // namespace vantle
