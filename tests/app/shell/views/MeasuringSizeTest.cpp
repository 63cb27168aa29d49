// Measured widget sizes reported and filed by name in a shared size map.
#include "app/shell/SizeMap.h"
#include "app/shell/views/MeasuringSize.h"
#include "app/shell/views/SizeModifier.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace vantle {
namespace {

TEST(MeasuringSize, EveryResizeIsFiledUnderItsNameAndAnnouncedBeforehand)
{
    SizeMap map;
    QSizeF seenAtAnnouncement(-1, -1);
    QObject::connect(&map, &ObservableObject::willChange, [&] { seenAtAnnouncement = map.sizes.value(QStringLiteral("strip"), QSizeF(-1, -1)); });
    auto first = std::make_unique<QWidget>();
    QWidget second;
    MeasuringSize::apply(first.get(), map, QStringLiteral("strip"));
    MeasuringSize::apply(&second, map, QStringLiteral("strip"));
    // Shown widgets are resized at once (hidden ones only when they show).
    first->show();
    second.show();
    first->resize(300, 40);
    EXPECT_EQ(map.sizes.value(QStringLiteral("strip")), QSizeF(300, 40));
    EXPECT_NE(seenAtAnnouncement, QSizeF(300, 40));   // announced before it was stored
    second.resize(120, 20);
    EXPECT_EQ(map.sizes.value(QStringLiteral("strip")), QSizeF(120, 20));   // the last report
    first.reset();
    EXPECT_EQ(map.sizes.size(), 1);   // never pruned
}

TEST(SizeModifier, ReportsTheLaidOutSizeOnEveryChange)
{
    QWidget widget;
    std::vector<QSizeF> reports;
    SizeModifier::apply(&widget, [&](const QSizeF& size) { reports.push_back(size); });
    widget.show();
    reports.clear();   // the first layout's own size
    widget.resize(812, 44);
    widget.resize(812, 44);
    widget.resize(400, 44);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], QSizeF(812, 44));
    EXPECT_EQ(reports[1], QSizeF(400, 44));
}

} // namespace
} // namespace vantle
