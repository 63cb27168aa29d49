/*
 * Follows a colour table from cube text to graded pixels. Parsing turns rows of three numbers into
 * four bytes per entry, and bad text must raise a CodingError that says what is wrong. The stored
 * form is those bytes plus the dimension, checked again when it is loaded. The last test uploads
 * tables as 3D textures and compares the shader's output with simple arithmetic.
 */
#include "app/render/LookupTable.h"

#include "platform/gpu/PixelReadback.h"
#include "platform/gpu/Texture3D.h"
#include "platform/media/PixelBuffer.h"
#include "tests/platform/gpu/GpuTestContext.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vantle;

namespace {

// Takes ints so that values such as 255 can be listed without a narrowing error where char is
// signed. Each is cut to eight bits before it is appended.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values) out.append(char(std::uint8_t(v)));
    return out;
}

// The identity table of size 2, with red changing fastest, then green, then blue. The order
// matters: the second row is pure red, which the first test checks as bytes 4 to 7.
const char* const kEightRows = "0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n";

} // namespace

TEST(LookupTableTest, ReadsCubeTextAsTheFormatSays)
{
    const LookupTable lf = LookupTable::fromCube(QString::fromLatin1("LUT_3D_SIZE 2\n") + kEightRows);
    EXPECT_EQ(lf.dimension(), 2);
    // 2 x 2 x 2 entries of four bytes make 32. The text has no alpha, so the parser adds 255.
    EXPECT_EQ(lf.data().size(), 32);
    EXPECT_EQ(lf.data().left(8), bytes({0, 0, 0, 255, 255, 0, 0, 255}));

    QString crlf = QString::fromLatin1("LUT_3D_SIZE 2\n") + kEightRows;
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    EXPECT_EQ(LookupTable::fromCube(crlf), lf) << "CR LF leaves empty lines, which are skipped";

    struct Case {
        const char* name;
        const char* text;
        QByteArray firstEntry;
    };
    // Values are multiplied by 255 and truncated, so 0.2 0.4 0.6 becomes 51, 102, 153. In the last
    // case the literal is split after the hex escapes, because a following 1 would otherwise be
    // read as another hex digit.
    const Case cases[] = {
        {"header before the size line is ignored",
         "TITLE \"x\"\nDOMAIN_MIN 0 0 0\n# 1 2 3\nLUT_3D_SIZE 1\n0.2 0.4 0.6\n", bytes({51, 102, 153, 255})},
        {"0.5 x 255 truncates to 127", "LUT_3D_SIZE 1\n1.0 0.5 0.0\n", bytes({255, 127, 0, 255})},
        {"a blank line before the first row", "LUT_3D_SIZE 1\n\n0 0 1\n", bytes({0, 0, 255, 255})},
        {"a trailing word is dropped", "LUT_3D_SIZE 1\n0 0 0 # black\n", bytes({0, 0, 0, 255})},
        {"several spaces between numbers", "LUT_3D_SIZE 1\n  1   1    0  \n", bytes({255, 255, 0, 255})},
        {"rows of two numbers are skipped", "LUT_3D_SIZE 1\n1 1\n0 1 0\n", bytes({0, 255, 0, 255})},
        {"a later size line is an ordinary line", "LUT_3D_SIZE 1\nLUT_3D_SIZE 4\n0 0 0\n", bytes({0, 0, 0, 255})},
        {"a sign on the size, exponents in values", "LUT_3D_SIZE +1\n1e0 5e-1 -0\n", bytes({255, 127, 0, 255})},
        {"Unicode line separators end lines", "LUT_3D_SIZE 1\xE2\x80\xA8" "1 0 1", bytes({255, 0, 255, 255})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LookupTable table = LookupTable::fromCube(QString::fromUtf8(c.text));
        // Size 1 means one entry, so these four bytes are the whole table.
        EXPECT_EQ(table.data().left(4), c.firstEntry);
    }
}

TEST(LookupTableTest, RejectsWhatIsNotAWholeTable)
{
    struct Case {
        const char* name;
        QString text;
        const char* message;
    };
    const QString eight = QString::fromLatin1(kEightRows);
    // Where a bad size is followed by eight good rows, the size is the only thing left to reject.
    // A table needs the cube of its size in rows, so size 2 needs 8, and section(0, 6) keeps the
    // first seven. Spacing is stricter on the size line than in the rows, where several spaces are
    // accepted.
    const Case cases[] = {
        {"no size line", QStringLiteral("TITLE \"x\"\n0 0 0\n"), "no LUT_3D_SIZE line"},
        {"size line not at the first character", QStringLiteral(" LUT_3D_SIZE 1\n0 0 0\n"), "no LUT_3D_SIZE line"},
        {"garbage", QStringLiteral("\x01\x02 not a table at all"), "no LUT_3D_SIZE line"},
        {"size not a number", QStringLiteral("LUT_3D_SIZE two\n") + eight, "whole number from 1 to 256"},
        {"size missing", QStringLiteral("LUT_3D_SIZE\n") + eight, "whole number from 1 to 256"},
        {"two spaces before the size", QStringLiteral("LUT_3D_SIZE  2\n") + eight, "whole number"},
        {"size zero", QStringLiteral("LUT_3D_SIZE 0\n"), "whole number"},
        {"size negative", QStringLiteral("LUT_3D_SIZE -2\n") + eight, "whole number"},
        {"size too large", QStringLiteral("LUT_3D_SIZE 99999999999\n"), "whole number"},
        {"a row missing", QStringLiteral("LUT_3D_SIZE 2\n") + eight.section(u'\n', 0, 6), "needs 8 rows, the file has 7"},
        {"a row too many", QStringLiteral("LUT_3D_SIZE 2\n") + eight + QStringLiteral("0 0 0\n"), "the file has 9"},
        {"tab-separated rows do not count", QStringLiteral("LUT_3D_SIZE 1\n0\t0\t0\n"), "the file has 0"},
        {"a value above 1", QStringLiteral("LUT_3D_SIZE 1\n0 2.0 0\n"), "outside 0...1"},
        {"a value below 0", QStringLiteral("LUT_3D_SIZE 1\n0 0 -0.5\n"), "outside 0...1"},
        {"not a number", QStringLiteral("LUT_3D_SIZE 1\nnan 0 0\n"), "outside 0...1"},
        {"infinite", QStringLiteral("LUT_3D_SIZE 1\n0 inf 0\n"), "outside 0...1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Returning at all is the failure, so the next line is reached only when bad text was
            // accepted. The message is matched by a fragment, which ties each case to its own
            // reason for rejection.
            LookupTable::fromCube(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const CodingError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(LookupTableTest, StoredFormRoundTripsAndMustBeWhole)
{
    const LookupTable table = LookupTable::fromCube(QString::fromUtf8(vantle::test::readFixture(QStringLiteral("render/identity-2.cube"))));
    EXPECT_EQ(LookupTable::fromStored(table.data(), table.dimension()), table);
    // Size 3 would need 27 x 4 = 108 bytes and the table has 32. One byte short is refused as
    // well.
    EXPECT_THROW(LookupTable::fromStored(table.data(), 3), CodingError);
    EXPECT_THROW(LookupTable::fromStored(table.data().left(31), 2), CodingError);
    // Zero bytes do match a dimension of 0, so a length check alone would pass this; the dimension
    // needs its own lower bound.
    EXPECT_THROW(LookupTable::fromStored({}, 0), CodingError);
}

TEST(LookupTableTest, GradesColoursOnTheGpu)
{
    // Comes first because the shader program and the textures below need a GL context.
    test::gpuContext();
    // The vertex shader makes its four corners from gl_VertexID, so no vertex buffer is needed. In
    // the fragment shader the precision line has to precede the table function, which already uses
    // floats, and that function has to precede the main() that calls it. Alpha is written as 1, so
    // premultiplied storage leaves the colours unchanged.
    ShaderProgram grade(
        QStringLiteral("grade"),
        QStringLiteral("const vec2 corners[4] = vec2[](vec2(0,0), vec2(1,0), vec2(0,1), vec2(1,1));\n"
                       "out vec2 uv; void main() { uv = corners[gl_VertexID]; gl_Position = vec4(uv * 2.0 - 1.0, 0, 1); }\n"),
        QStringLiteral("precision highp float;\n") + QString::fromLatin1(LookupTable::shaderFunction()) +
            QStringLiteral("uniform sampler2D picture; in vec2 uv; out vec4 colour;\n"
                           "void main() { vec4 c = texture(picture, uv); colour = vec4(applyLookupTable(c.rgb), 1.0); }\n"));

    // Eight colours on one row, sampled at their texel centres.
    const QRgb colours[] = {qRgb(0, 0, 0),     qRgb(255, 255, 255), qRgb(255, 0, 0),   qRgb(0, 128, 255),
                            qRgb(64, 128, 192), qRgb(10, 200, 30),   qRgb(255, 255, 0), qRgb(127, 127, 127)};
    QImage picture(8, 1, QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < 8; ++x) picture.setPixel(x, 0, colours[x]);
    Texture2D source;
    source.upload(picture);

    // Linear tables are reproduced exactly by interpolation between entries, so a colour that
    // falls between them has a known answer too: inverting 64 gives 191.
    struct Case {
        const char* fixture;
        std::function<int(int)> expected;   // per channel, both tables are linear
    };
    const Case cases[] = {
        {"render/identity-2.cube", [](int v) { return v; }},
        {"render/invert-3.cube", [](int v) { return 255 - v; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const LookupTable table = LookupTable::fromCube(QString::fromUtf8(vantle::test::readFixture(QString::fromLatin1(c.fixture))));
        Texture3D cube;
        ASSERT_TRUE(table.upload(cube));
        // The target has the picture's size, 8 by 1, so pixel x samples at (x + 0.5) / 8, the
        // centre of texel x, and neighbouring colours do not mix.
        RenderTarget target(8, 1);
        target.bind();
        // Blending left on by earlier drawing would mix the result with the target's old contents.
        glDisable(GL_BLEND);
        grade.use();
        source.bind(0);
        cube.bind(1);
        // These numbers are the texture units bound just above, and the program must be in use
        // when they are set.
        grade.setUniform("picture", 0);
        grade.setUniform("lookup_table", 1);
        grade.setUniform("lookup_table_size", float(table.dimension()));
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        auto frame = PixelBuffer::create({PixelFormat::BGRA, 8, 1});
        ASSERT_TRUE(PixelReadback::readNow(target, *frame));
        const QImage out = frame->toImage();
        for (int x = 0; x < 8; ++x) {
            const QRgb got = out.pixel(x, 0);
            // The tolerance of 2 allows for rounding to eight bits in the table and in the target.
            // Colours with unequal channels, such as 10, 200, 30, would expose swapped channels.
            EXPECT_NEAR(qRed(got), c.expected(qRed(colours[x])), 2) << "colour " << x;
            EXPECT_NEAR(qGreen(got), c.expected(qGreen(colours[x])), 2) << "colour " << x;
            EXPECT_NEAR(qBlue(got), c.expected(qBlue(colours[x])), 2) << "colour " << x;
        }
    }
}
