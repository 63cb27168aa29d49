// The webcam-app toolbar group offscreen: the promotion button while no device is
// connected, a button per device in connection order otherwise, each with its symbol.
#include "app/link/VeskoServer.h"
#include "app/link/views/ToolbarButton.h"
#include "app/link/views/ToolbarPopover.h"
#include "app/link/views/VeskoToolbarButton.h"
#include "app/link/views/VeskoToolbarButtons.h"
#include "app/link/views/VeskoToolbarPromoButton.h"

#include <QTest>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// A connected device as far as the toolbar sees it: its name, which it may send late.
class NamedCamera : public VeskoCamera {
public:
    explicit NamedCamera(QString name) : name_(std::move(name)) {}
    QString name() const override { return name_; }
    void applyPresentationLayout(std::optional<SlideLayout>, SceneLayout) override {}
    QString name_;
};

// The server's camera list, in connection order.
class CameraList : public VeskoServer {
public:
    std::vector<std::shared_ptr<VeskoCamera>> cameras() const override { return list; }
    std::vector<std::shared_ptr<VeskoCamera>> list;
};

TEST(VeskoToolbarButtonsTest, PromotionUntilADeviceConnectsThenOneButtonPerDevice)
{
    CameraList server;
    VeskoToolbarButtons group(&server);
    ASSERT_NE(group.promoButton(), nullptr);
    EXPECT_EQ(group.promoButton()->button()->text(), QStringLiteral("Vesko"));
    EXPECT_TRUE(group.deviceButtons().empty());

    auto unnamed = std::make_shared<NamedCamera>(QString{});
    server.list = {std::make_shared<NamedCamera>(QStringLiteral("Studio iPad")), unnamed};
    group.refresh();
    EXPECT_EQ(group.promoButton(), nullptr);
    ASSERT_EQ(group.deviceButtons().size(), 2u);
    EXPECT_EQ(group.deviceButtons()[0]->button()->text(), QStringLiteral("Studio iPad"));
    EXPECT_EQ(group.deviceButtons()[1]->button()->text(), QString());
    EXPECT_EQ(group.deviceButtons()[0]->button()->iconSize(), QSize(16, 16));

    // The name arrives late; the open popover of the other device stays open.
    QTest::mouseClick(group.deviceButtons()[0]->button(), Qt::LeftButton);
    VeskoToolbarButton* first = group.deviceButtons()[0];
    unnamed->name_ = QStringLiteral("Back Phone");
    group.refresh();
    EXPECT_EQ(group.deviceButtons()[0], first);
    EXPECT_TRUE(first->popover()->isOpen());
    EXPECT_EQ(group.deviceButtons()[1]->button()->text(), QStringLiteral("Back Phone"));

    server.list.clear();
    group.refresh();
    EXPECT_TRUE(group.deviceButtons().empty());
    EXPECT_NE(group.promoButton(), nullptr);
}

TEST(VeskoToolbarButtonsTest, OnlyANameSpellingIPadGetsTheTabletSymbol)
{
    struct Case {
        const char* name;
        const char* symbol;
    };
    for (const Case c : {Case{"Studio iPad", "ipad.gen2.landscape"}, Case{"my ipad", "iphone.landscape"},
                         Case{"Tablet", "iphone.landscape"}, Case{"", "iphone.landscape"}})
        EXPECT_EQ(VeskoToolbarButton::symbolName(QString::fromLatin1(c.name)), QLatin1String(c.symbol)) << c.name;
}

} // namespace
} // namespace vantle
