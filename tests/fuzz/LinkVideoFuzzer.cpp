// What the companion link reads of a peer's video: the NAL unit conversions, the
// parameter-set body, and the decoder fed any frame body after whole parameter sets.
// The first byte picks the reader; the rest is its input.
#include "app/link/H265ParameterSet.h"
#include "app/link/NalUnits.h"
#include "platform/media/VideoDecoder.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace vantle;

// Parameter sets of a real 64x64 stream of each codec (the seeds' frames belong to them),
// written out here so that no encoder runs inside the fuzzer: the decoder then reads the
// fuzzed body as slices of a stream it knows.
const QByteArray& knownParameterSets(VideoCodec codec)
{
    static const QByteArray h264 = QByteArray::fromRawData("\x00\x00\x00\x01\x67\x42\xc0\x0a\xda\x10\x9b\x01\x10\x00\x00\x03\x00\x10\x00\x00\x03\x03\xc8\xf1\x22\x6a\x00\x00\x00\x01\x68\xce\x0f\xc8", 34);
    static const QByteArray hevc = QByteArray::fromRawData("\x00\x00\x00\x01\x40\x01\x0c\x01\xff\xff\x01\x60\x00\x00\x03\x00\x90\x00\x00\x03\x00\x00\x03\x00\x1e\x95\x98\x09\x00\x00\x00\x01\x42\x01\x01\x01\x60\x00\x00\x03\x00\x90\x00\x00\x03\x00\x00\x03\x00\x1e\xa0\x20\x81\x05\x96\x56\x69\x24\xca\xf0\x16\x80\x80\x00\x00\x03\x00\x80\x00\x00\x0f\x04\x00\x00\x00\x01\x44\x01\xc1\x72\xb4\x22\x40", 83);
    return codec == VideoCodec::H264 ? h264 : hevc;
}

void convert(const QByteArray& input)
{
    (void)NalUnits::splitAnnexB(input);
    for (VideoCodec codec : {VideoCodec::H264, VideoCodec::HEVC}) {
        const QByteArray body = NalUnits::annexBToLengthPrefixed(input, codec);
        if (!body.isEmpty() && !NalUnits::splitLengthPrefixed(body)) std::abort();   // ours must always read back
    }
    if (const auto units = NalUnits::splitLengthPrefixed(input)) {
        if (NalUnits::joinLengthPrefixed(*units) != input) std::abort();
        (void)NalUnits::lengthPrefixedToAnnexB(input);
    }
}

void readParameterSetBody(const QByteArray& input)
{
    const auto set = H265ParameterSet::decode(input);
    if (!set) return;
    // What this side writes reads back the same (unless padding pushed it past the cap).
    const QByteArray written = set->encode();
    if (written.size() <= H265ParameterSet::maximumBodySize && H265ParameterSet::decode(written) != set) std::abort();
}

void decodeAfterParameterSets(const QByteArray& input, VideoCodec codec)
{
    VideoDecoderSettings settings;
    settings.codec = codec;
    settings.outputWidth = 64;
    settings.outputHeight = 64;
    settings.maximumWidth = 1024;
    settings.maximumHeight = 1024;
    auto decoder = VideoDecoder::create(settings, knownParameterSets(codec));
    if (!decoder) std::abort();
    if (const auto annexB = NalUnits::lengthPrefixedToAnnexB(input)) {
        const VideoDecoder::Result result = decoder->decode(*annexB);
        if (result.status == VideoDecoder::Status::Decoded &&
            (!result.frame || result.frame->width() != 64 || result.frame->height() != 64))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (data[0] % 4) {
    case 0: convert(input); break;
    case 1: readParameterSetBody(input); break;
    case 2: decodeAfterParameterSets(input, VideoCodec::H264); break;
    case 3: decodeAfterParameterSets(input, VideoCodec::HEVC); break;
    }
    return 0;
}
