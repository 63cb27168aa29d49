// The status names that the video log lines carry.
#include "app/link/OSStatus.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

// A status without a known name must still be readable in a log, so it comes back as its number,
// sign included: -12911 gives "-12911".
TEST(OSStatus, NamesKnownStatusesAndGivesOthersAsDecimalText)
{
    // The large positive status is four ASCII characters packed into one integer: 1718449215 is
    // 0x666D743F, "fmt?".
    const std::pair<OSStatus, const char*> cases[] = {
        {0, "SUCCESS"},
        {-12903, "kVTInvalidSessionErr"},
        {-12909, "kVTVideoDecoderBadDataErr"},
        {-17694, "kVTVideoDecoderReferenceMissingErr"},
        {-12710, "kCMFormatDescriptionError_InvalidParameter"},
        {-12714, "kCMFormatDescriptionBridgeError_InvalidSerializedSampleDescription"},
        {1718449215, "kAudioConverterErr_FormatNotSupported"},
        {-12734, "kCMSampleBufferError_SampleIndexOutOfRange"},
        {-12911, "-12911"},
        {42, "42"},
    };
    for (const auto& [status, name] : cases) EXPECT_EQ(debugName(status).toStdString(), name) << status;
}

} // namespace
} // namespace vantle
