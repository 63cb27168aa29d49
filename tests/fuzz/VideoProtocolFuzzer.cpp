// The companion-link framer on a hostile byte stream: read whole or cut into chunks
// anywhere, it yields the same messages and the same verdict, never a body longer than
// its kind allows, and the messages framed again are the bytes it consumed.
#include "app/link/VideoProtocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using vantle::FramedMessage;
using vantle::VideoProtocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    // The first byte seeds where the stream is cut; the rest is the stream.
    unsigned seed = data[0];
    const QByteArray stream(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    VideoProtocol whole;
    std::vector<FramedMessage> wholeOut;
    QString wholeError;
    const bool wholeFine = whole.parse(stream, wholeOut, wholeError);

    VideoProtocol cut;
    std::vector<FramedMessage> cutOut;
    QString cutError;
    bool cutFine = true;
    for (qsizetype from = 0; from < stream.size() && cutFine;) {
        seed = seed * 1103515245u + 12345u;
        const qsizetype length = std::min<qsizetype>(stream.size() - from, qsizetype((seed >> 16) % 23));
        cutFine = cut.parse(QByteArrayView(stream).sliced(from, length), cutOut, cutError);
        from += length;
    }

    if (wholeFine != cutFine || wholeOut != cutOut) std::abort();
    QByteArray again;
    for (const FramedMessage& message : wholeOut) {
        if (message.body.size() > vantle::maximumBodyLength(VideoProtocol::kind(message))) std::abort();
        again += whole.header(message.type, uint32_t(message.body.size())) + message.body;
    }
    if (!stream.startsWith(again)) std::abort();
    return 0;
}
