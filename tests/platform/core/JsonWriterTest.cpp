#include "platform/core/Json.h"
#include "platform/core/JsonWriter.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <limits>

using namespace vantle;

namespace {
// What documents were written with before the writer existed.
std::string generalText(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string writerText(const Json& value)
{
    std::string text;
    EXPECT_TRUE(JsonWriter::write(value, text));
    return text;
}
} // namespace

TEST(JsonWriter, WritesEveryKindOfValueAsTheGeneralWriterDoes)
{
    const std::vector<Json> values{
        Json::parse(R"({"b":1,"a":[true,false,null],"e":{},"f":[],"n":-0.0})"),
        // Escapes: quotes, backslash, the short forms, other control characters in lower-case
        // hex, a slash and DEL left alone, non-ASCII kept as UTF-8.
        Json(std::string("q\"b\\s/\b\f\n\r\t\x01\x1f\x7f \xc3\xa9\xe2\x8c\x98\xf0\x9f\x98\x80")),
        Json(std::string("nul\0in", 6)),
        Json(0.1), Json(double(0.1f)), Json(1e21), Json(1e-7), Json(-123.456), Json(48.0), Json(5e-324),
        Json(std::numeric_limits<double>::max()), Json(std::numeric_limits<double>::quiet_NaN()),
        Json(std::numeric_limits<std::int64_t>::min()), Json(std::numeric_limits<std::uint64_t>::max()), Json(0),
        Json::parse(R"({"key with \"quote\"":"v","\u00e9":[{"x":[[]]}]})"),
    };
    for (const Json& value : values) EXPECT_EQ(writerText(value), generalText(value)) << generalText(value);
}

TEST(JsonWriter, LeavesTextThatIsNotUtf8ToTheGeneralWriter)
{
    for (const char* broken : {"\xff", "a\xc3", "\xed\xa0\x80", "\xc0\xaf"}) {
        std::string text;
        EXPECT_FALSE(JsonWriter::write(Json::object({{"k", std::string(broken)}}), text)) << broken;
    }
    std::string text;
    EXPECT_FALSE(JsonWriter::write(Json::binary({1, 2}), text));
}

TEST(JsonWriter, RewritesEveryStoredFixtureByteForByte)
{
    QDirIterator it(QStringLiteral(VANTLE_FIXTURES_DIR), {QStringLiteral("*.json")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int checked = 0;
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        Json value;
        try {
            value = Json::parse(bytes.begin(), bytes.end());
        } catch (const Json::exception&) {
            continue;   // the fixtures of broken documents
        }
        EXPECT_EQ(writerText(value), generalText(value)) << file.fileName().toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

TEST(JsonWriter, LongListsAndEveryEscapePositionAsTheGeneralWriter)
{
    // Texts are scanned several bytes at a time and long lists written in parts side by
    // side: an escape or a non-ASCII byte at any position, and the joins, must not show.
    Json list = Json::array();
    for (const char* special : {"\"", "\\", "\n", "\x01", "\x1f", "\x7f", "\xc3\xa9", " ", "~"}) {
        for (size_t at = 0; at < 20; ++at) {
            std::string text(20, 'a');
            text.insert(at, special);
            list.push_back(text);
            list.push_back(Json::object({{text, Json::array({at, text})}}));
        }
    }
    ASSERT_GT(list.size(), 300u);
    EXPECT_EQ(writerText(list), generalText(list));
    Json nested = Json::array();
    for (int i = 0; i < 200; ++i) nested.push_back(list);
    EXPECT_EQ(writerText(nested), generalText(nested));

    // A broken text deep in a long list still hands the value to the general writer.
    list.push_back(Json::object({{"k", std::string("\xff")}}));
    std::string text;
    EXPECT_FALSE(JsonWriter::write(list, text));
}
