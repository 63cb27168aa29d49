// The zoom-saving menu item: whether it is there, what it is called for the shared
// source, and that choosing it hands the shared content transform, identity included, to
// the source shown at that moment.
#include "app/dashboard/StoreTransformButton.h"

#include "tests/app/dashboard/DashboardSharePads.h"

#include <QMenu>

namespace vantle {
namespace {

struct ZoomKeeper final : Presentable {
    explicit ZoomKeeper(std::optional<QString> name) : name(std::move(name)) {}
    QString presentationIdentifier() const override { return QStringLiteral("zoom keeper"); }
    std::optional<QString> title() const override { return name; }
    void saveZoom(const std::optional<AffineTransform>& zoom) override { saved.push_back(zoom); }
    std::optional<QString> name;
    std::vector<std::optional<AffineTransform>> saved;
};

class StoreTransformButtonTest : public test::DashboardPadFixture {};

TEST_F(StoreTransformButtonTest, ThereIsNoItemWithoutAPresentedSource)
{
    QMenu menu;
    EXPECT_EQ(StoreTransformButton::addTo(menu, presentation(), AppState::shared()), nullptr);
    presentation().setCurrentPresentingHost(&padCapture);   // a host that shows nothing
    EXPECT_EQ(StoreTransformButton::title(presentation()), std::nullopt);
    EXPECT_EQ(StoreTransformButton::addTo(menu, presentation(), AppState::shared()), nullptr);
    EXPECT_TRUE(menu.actions().isEmpty());
}

TEST_F(StoreTransformButtonTest, NamesTheSourceOrShareAndHasItsCaptionUnderIt)
{
    const std::pair<std::optional<QString>, QString> cases[] = {
        {std::nullopt, QStringLiteral("Save Zoom for Share")},   // a whole display has no title
        {QStringLiteral("Notes"), QStringLiteral("Save Zoom for Notes")},
    };
    for (const auto& [name, expected] : cases) {
        padCapture.item = std::make_shared<ZoomKeeper>(name);
        presentation().setCurrentPresentingHost(&padCapture);
        QMenu menu;
        QAction* item = StoreTransformButton::addTo(menu, presentation(), AppState::shared());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), expected);
        ASSERT_EQ(menu.actions().size(), 2);
        EXPECT_EQ(menu.actions()[1]->text(), QStringLiteral("Used when you press Reset Zoom on this desktop"));
        EXPECT_FALSE(menu.actions()[1]->isEnabled());
    }
}

TEST_F(StoreTransformButtonTest, ChoosingItSavesTheCurrentTransformIdentityIncluded)
{
    auto keeper = std::make_shared<ZoomKeeper>(QStringLiteral("Notes"));
    padCapture.item = keeper;
    presentation().setCurrentPresentingHost(&padCapture);
    QMenu menu;
    QAction* item = StoreTransformButton::addTo(menu, presentation(), AppState::shared());
    ASSERT_NE(item, nullptr);

    const AffineTransform zoom{2, 0, 0, 2, 0.25, -0.1};
    AppState::shared().setSharedContentTransform(zoom);
    item->trigger();
    AppState::shared().setSharedContentTransform(AffineTransform::identity());
    item->trigger();
    ASSERT_EQ(keeper->saved.size(), 2u);
    EXPECT_EQ(keeper->saved[0], zoom);
    EXPECT_EQ(keeper->saved[1], AffineTransform::identity());   // a value, not a removal

    // Once the host shows something else, that is what the item saves for.
    auto next = std::make_shared<ZoomKeeper>(QStringLiteral("Browser"));
    padCapture.item = next;
    item->trigger();
    EXPECT_EQ(keeper->saved.size(), 2u);
    EXPECT_EQ(next->saved.size(), 1u);
}

} // namespace
} // namespace vantle
