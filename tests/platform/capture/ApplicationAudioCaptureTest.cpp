#include "platform/capture/ApplicationAudioCapture.h"

#include <gtest/gtest.h>

using namespace vantle;

namespace {

TEST(ApplicationAudioCaptureTest, MatchesOnlyTheProcessesAudioOutputStreams)
{
    using Node = ApplicationAudioCapture::Node;
    struct Case {
        std::map<std::string, std::string> properties;
        bool matches;
    } cases[] = {
        {{{"media.class", "Stream/Output/Audio"}, {"application.process.id", "4242"}}, true},
        {{{"media.class", "Stream/Output/Audio"}, {"application.process.id", "424"}}, false},
        {{{"media.class", "Stream/Input/Audio"}, {"application.process.id", "4242"}}, false},    // a recorder
        {{{"media.class", "Audio/Sink"}, {"application.process.id", "4242"}}, false},            // a device
        {{{"media.class", "Stream/Output/Video"}, {"application.process.id", "4242"}}, false},
        {{{"media.class", "Stream/Output/Audio"}}, false},                                        // no process
        {{{"media.class", "Stream/Output/Audio"}, {"application.process.id", "4242x"}}, false},
        {{{"media.class", "Stream/Output/Audio"}, {"application.process.id", ""}}, false},
    };
    for (const Case& c : cases) {
        Node node{7, c.properties};
        EXPECT_EQ(ApplicationAudioCapture::isOutputOf(node, 4242), c.matches)
            << node.properties["media.class"] << " " << node.properties["application.process.id"];
    }
    EXPECT_FALSE(ApplicationAudioCapture::isOutputOf(
        Node{1, {{"media.class", "Stream/Output/Audio"}, {"application.process.id", "0"}}}, 0));
}

} // namespace
