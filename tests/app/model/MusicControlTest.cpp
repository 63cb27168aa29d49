/*
 * Checks how a music control chooses its fade time, how it is stored as JSON, and how it announces
 * changes. The constructor fills in a fade time by action when none is given, and toJson() writes
 * the result out. That matters because fromJson() has no such default and fails when the fade time
 * is missing.
 */
#include "app/model/MusicControl.h"

#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace vantle;

namespace {

Json parse(const char* text) { return json::parse(std::string(text)); }

std::string dumped(const Json& j) { return json::dump(j).toStdString(); }

TEST(MusicControlTest, FadeTimeDefaultsByActionUnlessGiven)
{
    struct Case {
        MusicControl::Action action;
        const char* raw;
        double fadeTime;
    };
    const Case cases[] = {
        {MusicControl::Action::start, "start", 0.0}, {MusicControl::Action::pause, "pause", 0.3},
        {MusicControl::Action::resume, "resume", 0.3}, {MusicControl::Action::stop, "stop", 5.0},
        {MusicControl::Action::fade, "fade", 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(MusicControl(c.action, std::nullopt, std::nullopt, 1.0f).fadeTime.get(), c.fadeTime);
        // A given 0.0 is kept and not taken for "none": a stop control then fades for 0 seconds
        // instead of its default 5.
        EXPECT_EQ(MusicControl(c.action, std::nullopt, 0.0, 1.0f).fadeTime.get(), 0.0);
        EXPECT_EQ(MusicControl(c.action, std::nullopt, std::nullopt, 1.0f).actionName(), QLatin1String(c.raw));
        EXPECT_EQ(MusicControl::actionFromRawValue(QLatin1String(c.raw)), c.action);
    }
    // Action texts are matched with case.
    EXPECT_FALSE(MusicControl::actionFromRawValue(QStringLiteral("Stop")).has_value());
}

TEST(MusicControlTest, WritesKeysInOrderAndFileNameOnlyWhenPresent)
{
    MusicControl withFile(MusicControl::Action::fade, QStringLiteral("theme.mp3"), 2.5, 0.8f);
    EXPECT_EQ(dumped(withFile.toJson()), R"({"volume":0.8,"action":"fade","fileName":"theme.mp3","fadeTime":2.5})");

    MusicControl without(MusicControl::Action::stop, std::nullopt, std::nullopt, 1.0f);
    const Json written = without.toJson();
    EXPECT_FALSE(written.contains("fileName"));
    const auto read = MusicControl::fromJson(written);
    EXPECT_FALSE(read->fileName.get().has_value());
    EXPECT_EQ(read->action.get(), MusicControl::Action::stop);
    // The 5.0 was filled in by the constructor, then written and read back as an ordinary value.
    EXPECT_EQ(read->fadeTime.get(), 5.0);
}

// The original encoder widened 32-bit floats and wrote integral doubles without a
// fraction; keys came in any order.
TEST(MusicControlTest, ReadsTheOriginalEncodersForm)
{
    // The long volume narrows to the same 32-bit float as 0.8 and so is written as 0.8, while the
    // fade time 5 gains a fraction. The escaped slash reads as a plain one, and the unknown member
    // x is not written back.
    const auto read = MusicControl::fromJson(
        parse(R"({"fadeTime":5,"fileName":"Music\/theme.mp3","action":"resume","volume":0.800000011920929,"x":1})"));
    EXPECT_EQ(read->volume.get(), 0.8f);
    EXPECT_EQ(read->fadeTime.get(), 5.0);
    EXPECT_EQ(read->fileName.get(), QStringLiteral("Music/theme.mp3"));
    EXPECT_EQ(read->actionName(), QStringLiteral("resume"));
    EXPECT_EQ(dumped(read->toJson()),
              R"({"volume":0.8,"action":"resume","fileName":"Music/theme.mp3","fadeTime":5.0})");
}

TEST(MusicControlTest, UnreadableControlsFail)
{
    // Volume, action and fade time are all required with the right type. The file name may be
    // missing, but a number in its place fails the control.
    const char* cases[] = {
        R"({"volume":1,"action":"start"})",
        R"({"fadeTime":1,"action":"start"})",
        R"({"volume":1,"fadeTime":1})",
        R"({"volume":1,"fadeTime":1,"action":"rewind"})",
        R"({"volume":null,"fadeTime":1,"action":"start"})",
        R"({"volume":"1","fadeTime":1,"action":"start"})",
        R"({"volume":1,"fadeTime":1,"action":0})",
        R"({"volume":1,"fadeTime":1,"action":"start","fileName":3})",
        R"([])",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(MusicControl::fromJson(parse(text)), CodingError);
    }
    // A null file name reads as none and does not fail.
    EXPECT_FALSE(
        MusicControl::fromJson(parse(R"({"volume":1,"fadeTime":1,"action":"start","fileName":null})"))->fileName.get());
}

TEST(MusicControlTest, AudioSideSettersArePublishedChanges)
{
    MusicControl control(MusicControl::Action::start, QStringLiteral("a.mp3"), std::nullopt, 1.0f);
    QSignalSpy willChange(&control, &ObservableObject::willChange);
    // Starts at -1, which no setter here uses, so the checks below fail if the handler never ran.
    float announcedVolume = -1;
    float storedVolume = -1;
    // The new value is announced before it is stored: during setVolume(0.25f) the handler gets
    // 0.25 but still reads 1.0 from the control.
    control.volume.sink(nullptr, [&](float v) {
        announcedVolume = v;
        storedVolume = control.volume.get();
    });
    control.setVolume(0.25f);
    EXPECT_EQ(announcedVolume, 0.25f);
    EXPECT_EQ(storedVolume, 1.0f);
    control.setFadeTime(1.5);
    control.setFileName(std::nullopt);
    // The three setters announce one change each, and clearing the file name counts like the
    // others.
    EXPECT_EQ(willChange.count(), 3);
    EXPECT_EQ(control.volume.get(), 0.25f);
    EXPECT_EQ(control.fadeTime.get(), 1.5);
    EXPECT_FALSE(control.fileName.get().has_value());
}

} // namespace
