/*
 * Checks how the text and image details of a generated card are read from JSON and written back.
 * Hand-written JSON goes through fromJson() to show defaults and failures, and an object built in
 * memory goes through toJson() and back to show key order. Only the text has to be present.
 */
#include "app/model/GeneratedCardContent.h"

#include "platform/core/Json.h"

#include <gtest/gtest.h>

using namespace vantle;

namespace {

Json parse(const char* text) { return json::parse(std::string(text)); }

std::string dumped(const Json& j) { return json::dump(j).toStdString(); }

TEST(GeneratedCardContentTest, TextAloneReadsWithNothingElse)
{
    const auto read = GeneratedCardContent::fromJson(parse(R"({"text":"Hello","other":1})"));
    EXPECT_EQ(read->text, QStringLiteral("Hello"));
    EXPECT_FALSE(read->imagePrompt);
    EXPECT_FALSE(read->imageFilename);
    EXPECT_FALSE(read->backgroundImage);
    EXPECT_FALSE(read->promptingUser.get());
    EXPECT_EQ(dumped(read->toJson()), R"({"text":"Hello"})");
}

TEST(GeneratedCardContentTest, WritesEveryPresentMemberInOrderButNeverThePromptFlag)
{
    // The fourth argument is the prompting flag and the fifth the background choice; giving them
    // opposite values makes a mix-up visible in the written text.
    GeneratedCardContent content(QStringLiteral("Intro"), QStringLiteral("a red fox"), QStringLiteral("fox.png"), true,
                                 false);
    EXPECT_EQ(dumped(content.toJson()),
              R"({"text":"Intro","imagePrompt":"a red fox","imageFilename":"fox.png","backgroundImage":false})");
    const auto read = GeneratedCardContent::fromJson(content.toJson());
    EXPECT_FALSE(read->promptingUser.get());
    EXPECT_EQ(read->imagePrompt, QStringLiteral("a red fox"));
    EXPECT_EQ(read->imageFilename, QStringLiteral("fox.png"));
    EXPECT_EQ(read->backgroundImage, false);
}

TEST(GeneratedCardContentTest, OptionalMembersReadNullAsNoneAndFailOnWrongTypes)
{
    const auto read = GeneratedCardContent::fromJson(
        parse(R"({"backgroundImage":null,"imageFilename":null,"imagePrompt":null,"text":""})"));
    // This asks whether the members are present. A stored false would count as present, as the
    // test above shows by writing it out.
    EXPECT_FALSE(read->imagePrompt || read->imageFilename || read->backgroundImage);

    // An empty text is accepted above, but a missing or null one fails, and the number 1 does not
    // pass for a boolean.
    const char* failing[] = {
        R"({})",
        R"({"text":null})",
        R"({"text":1})",
        R"({"text":"a","imagePrompt":1})",
        R"({"text":"a","imageFilename":true})",
        R"({"text":"a","backgroundImage":"yes"})",
        R"({"text":"a","backgroundImage":1})",
    };
    for (const char* text : failing) {
        SCOPED_TRACE(text);
        EXPECT_THROW(GeneratedCardContent::fromJson(parse(text)), CodingError);
    }
}

} // namespace
