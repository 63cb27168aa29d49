// The presets strip offscreen: tiles for what the device reported, a click that asks the
// device for the preset, the deep link and the summary texts.
#include "app/link/VeskoCameraControls.h"
#include "tests/app/link/ControlBody.h"
#include "app/link/views/VeskoPresetsList.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Feeds a camera control made-up preset reports and checks what the strip shows, sends and copies,
// then checks the static text, link and picture helpers directly. The JSON built here and the PNG
// bytes from the next helper become the strings of an "availablePresets" control; the camera takes
// that in and the list follows it, while clicks travel back through the camera's send callback as
// JSON. One multi-argument arg() call fills all four places in a single pass, so a percent sign
// inside an inserted value is not expanded again.
QString presetText(const char* id, const QByteArray& image, const char* floats, const char* times)
{
    return QStringLiteral(R"({"id":"%1","updatedAt":700000000,"cameraName":"Back Wide","cameraId":"wide",)"
                          R"("imageData":"%2","floatValues":%3,"cmTimeValues":%4})")
        .arg(QLatin1String(id), QString::fromLatin1(image.toBase64()), QLatin1String(floats), QLatin1String(times));
}

// Encodes a real picture in memory, so the size passed in is the only thing that differs between a
// picture that decodes and one that is refused.
QByteArray png(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(VeskoPresetsListTest, ClickingATileRecallsItsPreset)
{
    // Declared before the camera because the callback holds it by reference and must not outlive
    // it.
    std::vector<Json> sent;
    VeskoCameraControls camera([&](const QByteArray& body) { sent.push_back(json::parse(body)); });
    VeskoPresetsList list(camera, QStringLiteral("Studio Cam"));
    EXPECT_TRUE(list.isHidden());   // no presets: neither heading nor strip

    // A1 carries a flat array in which a control's name is followed by its value; B2 has no values
    // and image bytes that do not decode, yet it still has to get a tile.
    camera.handleControl(test::controlBody(
        QStringLiteral("availablePresets"),
        QStringList{presetText("A1", png({64, 36}), R"(["zoom",{"value":2,"origin":"preset"}])", "[]"),
                    presetText("B2", "not a picture", "[]", "[]")}));
    ASSERT_EQ(list.tiles().size(), 2u);
    EXPECT_FALSE(list.isHidden());

    QTest::mouseClick(list.tiles()[1], Qt::LeftButton);
    // Exactly one message also shows that taking in the preset report sent nothing by itself.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("command"), "selectPreset");
    EXPECT_EQ(sent[0].at("stringArguments"), Json::parse(R"(["B2"])"));

    // The link names the id passed in, A1, although B2 was the tile clicked last.
    list.copyDeepLink(QStringLiteral("A1"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("vantle://vesko/Studio%20Cam/presets/A1/select"));

    camera.handleControl(test::controlBody(QStringLiteral("availablePresets"), QStringList{}));
    EXPECT_TRUE(list.isHidden());
}

TEST(VeskoPresetsListTest, DeepLinksKeepPathCharactersAndEscapeTheRest)
{
    EXPECT_EQ(VeskoPresetsList::deepLink(QStringLiteral("Studio Cam"), QStringLiteral("A1")),
              QStringLiteral("vantle://vesko/Studio%20Cam/presets/A1/select"));
    // A slash in the name stays a slash: the link then has too many components to apply.
    EXPECT_EQ(VeskoPresetsList::deepLink(QStringLiteral("Cam/2"), QStringLiteral("x")),
              QStringLiteral("vantle://vesko/Cam/2/presets/x/select"));
    // An unescaped # or ? would start the fragment or the query and cut the path short. The ë
    // becomes its two UTF-8 bytes, %C3%AB, while the apostrophe stays as it is.
    EXPECT_EQ(VeskoPresetsList::deepLink(QStringLiteral("Zoë's #1?"), QStringLiteral("A")),
              QStringLiteral("vantle://vesko/Zo%C3%AB's%20%231%3F/presets/A/select"));
}

TEST(VeskoPresetsListTest, SummaryTexts)
{
    struct Case {
        CameraControl control;
        float value;
        const char* text;
    };
    // White balance is cut, not rounded: 5600.7 gives 5600K. Infinity, NaN and 3e19, which is
    // beyond a 64-bit integer, show a dash in place of the number.
    const Case cases[] = {
        {CameraControl::zoom, 2, "z 2.0"},          {CameraControl::ev, 0, "+0.0 ev"},
        {CameraControl::ev, -1, "-1.0 ev"},         {CameraControl::iso, 400, "ISO 400"},
        {CameraControl::whiteBalance, 5600.7f, "5600K"}, {CameraControl::shutterSpeed, 0.0166f, "0.017 s"},
        {CameraControl::torch, 0.5f, "🔦 0.5"},     {CameraControl::iso, INFINITY, "ISO –"},
        {CameraControl::whiteBalance, NAN, "–K"},   {CameraControl::iso, 3e19f, "ISO –"},
    };
    for (const Case& c : cases) EXPECT_EQ(VeskoPresetsList::valueText(c.value, c.control), QString::fromUtf8(c.text));

    EXPECT_EQ(VeskoPresetsList::timeText({1, 60, MediaTime::Valid, 0}, CameraControl::shutterSpeed), QStringLiteral("1/60 s"));
    EXPECT_EQ(VeskoPresetsList::timeText(MediaTime::zero(), CameraControl::shutterSpeed), QStringLiteral("0 s"));
    // Only the shutter keeps the fraction; for zoom the time is divided out first, so 1/2 reads
    // 0.5.
    EXPECT_EQ(VeskoPresetsList::timeText({1, 2, MediaTime::Valid, 0}, CameraControl::zoom), QStringLiteral("z 0.5"));

    // Float text before time text; controls outside the summary are left out.
    CameraPreset preset;
    preset.floatValues[CameraControl::shutterSpeed] = {0.5f, ControlValueOrigin::preset};
    preset.floatValues[CameraControl::focus] = {0.3f, ControlValueOrigin::preset};
    preset.cmTimeValues[CameraControl::shutterSpeed] = {{1, 100, MediaTime::Valid, 0}, ControlValueOrigin::preset};
    EXPECT_EQ(VeskoPresetsList::summary(preset), QStringLiteral("0.500 s 1/100 s"));
    EXPECT_EQ(VeskoPresetsList::summary(CameraPreset{}), QString());
}

TEST(VeskoPresetsListTest, PicturesTooLargeOrBrokenAreNotDecoded)
{
    EXPECT_FALSE(VeskoPresetsList::decodePicture(png({64, 36})).isNull());
    // A valid PNG, so the null result comes from its width of 5000 and not from its contents.
    EXPECT_TRUE(VeskoPresetsList::decodePicture(png({5000, 8})).isNull());
    // These bytes open with the genuine PNG signature, so recognising the format is not enough;
    // the decode itself has to fail.
    EXPECT_TRUE(VeskoPresetsList::decodePicture("\x89PNG\r\n\x1a\n garbage").isNull());
    EXPECT_TRUE(VeskoPresetsList::decodePicture({}).isNull());
}

} // namespace
} // namespace vantle
