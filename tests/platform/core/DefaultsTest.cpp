#include "platform/core/Defaults.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantle;

TEST(Defaults, KeysWithSlashesPersistAcrossStores)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/defaults.json"));
    {
        Defaults d(path);
        QSignalSpy spy(&d, &Defaults::valueChanged);
        d.setValue(QStringLiteral("lut/FaceTime HD Camera"), Json("abc"));
        d.setValue(QStringLiteral("osc-server-port"), Json(53000));
        EXPECT_EQ(spy.count(), 2);
    }
    Defaults again(path);
    EXPECT_EQ(again.stringValue(QStringLiteral("lut/FaceTime HD Camera")), QStringLiteral("abc"));
    EXPECT_EQ(again.intValue(QStringLiteral("osc-server-port"), 0), 53000);
    EXPECT_EQ(again.intValue(QStringLiteral("absent"), 7), 7);
    EXPECT_FALSE(again.contains(QStringLiteral("absent")));
}

TEST(Defaults, MistypedValuesReadAsTheFallback)
{
    QTemporaryDir dir;
    Defaults d(dir.filePath(QStringLiteral("d.json")));
    d.setValue(QStringLiteral("k"), Json("text"));
    EXPECT_EQ(d.intValue(QStringLiteral("k"), 3), 3);
    EXPECT_TRUE(d.boolValue(QStringLiteral("k"), true));
    d.setValue(QStringLiteral("blob"), Json("not base64!"));
    EXPECT_FALSE(d.dataValue(QStringLiteral("blob")).has_value());
}

TEST(Defaults, UnreadableFileIsKeptAsideNotOverwritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.json"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"broken\":");
    }
    Defaults d(path);
    d.setValue(QStringLiteral("a"), Json(true));
    QFile aside(path + QStringLiteral(".corrupt"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("{\"broken\":"));
    EXPECT_TRUE(Defaults(path).boolValue(QStringLiteral("a"), false));
}
