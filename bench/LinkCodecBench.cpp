// 1080p30 H.264 from the companion link's encoder to its decoder over a loopback TCP
// socket, framed as the link frames it (8-byte little-endian header, parameter sets first
// with the peers' 4 leading bytes). Frames are pushed at 30 per second. Reported per frame:
// - encoder_ms_*: from `encode` to the encoded body reaching the delegate: the latency the
//   encoder adds (target: under one frame period, 33.3 ms);
// - end_to_end_ms_*: from `encode` to the decoded BGRA picture reaching its delegate;
// - cpu_ms_per_frame: the whole process's CPU time (encoder, socket, decoder) per frame.
#include "app/link/H265ParameterSet.h"
#include "app/link/VideoStreamDecoder.h"
#include "app/link/VideoStreamEncoder.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>
#include "bench/support/ProcessCpu.h"

using namespace vantle;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFrames = 150;   // 5 s at 30 frames per second

// send() may accept only part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a closed peer into an error return; otherwise SIGPIPE would end the process.
bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Fills the whole buffer or fails. A recv() of 0 means the peer has closed, and that is how the
// read loop learns that the stream is over.
bool readAll(int fd, char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::recv(fd, data, size, 0);
        if (n <= 0) return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// The type comes first, then the body's length, lowest byte first. Type 3 with 300 bytes gives the
// header 3, 0, 0, 0, 44, 1, 0, 0. If the header can't be sent, the body isn't tried.
bool sendMessage(int fd, std::uint32_t type, const QByteArray& body)
{
    char header[8];
    const std::uint32_t length = std::uint32_t(body.size());
    for (int i = 0; i < 4; ++i) {
        header[i] = char((type >> (8 * i)) & 0xff);
        header[4 + i] = char((length >> (8 * i)) & 0xff);
    }
    return writeAll(fd, header, 8) && writeAll(fd, body.constData(), std::size_t(body.size()));
}

// Times are matched by position: entry i of each list is taken to be the same frame, which holds
// as long as frames come out in the order they went in and none is dropped. The mutex guards all
// three lists, and `changed` is signalled after each decoded picture.
struct Timeline {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Clock::time_point> pushed, encoded, decoded;
};

// The sending side: each encoder output goes onto the socket at once.
struct Sender : VideoEncoderDelegate {
    int fd = -1;
    Timeline* timeline = nullptr;
    void videoEncoderDidEncodeFrame(VideoStreamEncoder&, const QByteArray& frame) override
    {
        {
            // The lock covers only the time stamp. It is released before the socket write, which
            // may block, so a slow send can't hold up the pushing loop or the decoder's callback.
            std::lock_guard lock(timeline->mutex);
            timeline->encoded.push_back(Clock::now());
        }
        sendMessage(fd, 2, frame);
    }
    void videoEncoderDidExtractParameterSets(VideoStreamEncoder&, const QList<QByteArray>& sets) override
    {
        H265ParameterSet body;
        // The length 4 is given explicitly because the prefix begins with zero bytes, which would
        // otherwise end the string at once.
        for (const QByteArray& set : sets) body.parameters.append(QByteArray("\x00\x00\x00\x01", 4) + set);
        sendMessage(fd, 3, body.encode());
    }
    void log(const QString&, LogColor) override {}
    void videoEncoderDidFailWithStatus(VideoStreamEncoder&, OSStatus) override {}
};

struct Receiver : VideoDecoderDelegate {
    Timeline* timeline = nullptr;
    bool wantsSampleBuffers() const override { return false; }
    void videoDecoderDidDecodeImageBuffer(VideoStreamDecoder&, const PixelBufferRef&, MediaTime) override
    {
        {
            std::lock_guard lock(timeline->mutex);
            timeline->decoded.push_back(Clock::now());
        }
        // Signalled after the lock is released, so the waiting thread can take the mutex as soon
        // as it wakes.
        timeline->changed.notify_all();
    }
    void videoDecoderDidDecodeSampleBuffer(VideoStreamDecoder&, const PixelBufferRef&) override {}
    void log(const QString&, LogColor) override {}
    void videoDecoderDidFailWithStatus(VideoStreamDecoder&, OSStatus) override {}
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank over n - 1 steps. For 150 values the median is index int(74.5 + 0.5) = 75, and
    // the p99 is int(147.51 + 0.5) = 148, the second largest.
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5))];
}

// Thirty pictures of a disc that moves 50 pixels a step, its centre going from x = 200 to x =
// 1650, so the encoder has motion to code. They are drawn before the loop, which keeps the
// painting out of the CPU figure.
std::vector<PixelBufferRef> testFrames()
{
    std::vector<PixelBufferRef> frames;
    for (int i = 0; i < 30; ++i) {
        QImage image(1920, 1080, QImage::Format_ARGB32);
        QPainter painter(&image);
        QLinearGradient ramp(0, 0, 1920, 1080);
        ramp.setColorAt(0, QColor(20, 40, 90));
        ramp.setColorAt(1, QColor(230, 200, 120));
        painter.fillRect(image.rect(), ramp);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPoint(200 + i * 50, 540), 120, 120);
        painter.end();
        frames.push_back(PixelBuffer::fromImage(image));
    }
    return frames;
}

void BM_H264LoopbackLatency1080p30(benchmark::State& state)
{
    const std::vector<PixelBufferRef> pictures = testFrames();
    for (auto _ : state) {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, so bind() lets the system choose a free one. getsockname() then writes
        // the chosen port back into `address` for connect() to use.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 1);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        const int client = ::socket(AF_INET, SOCK_STREAM, 0);
        // Switches off Nagle's algorithm, which could hold back a small message until earlier data
        // is acknowledged and so add to the end-to-end time.
        const int one = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // This thread can connect before it accepts, because the kernel completes the connection
        // in the listener's backlog.
        if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            state.SkipWithError("no loopback connection");
            return;
        }
        const int server = ::accept(listener, nullptr, nullptr);

        // Declared before the decoder and both delegates, which hold or reach it through plain
        // pointers, so it is destroyed after them.
        Timeline timeline;
        auto receiver = std::make_shared<Receiver>();
        receiver->timeline = &timeline;
        VideoStreamDecoder decoder(kCMVideoCodecType_H264, 1920, 1080);
        decoder.setDelegate(receiver);
        // The receiving side's read loop: parameter sets, then frame bodies.
        std::thread reader([&] {
            for (;;) {
                char header[8];
                if (!readAll(server, header, 8)) return;
                std::uint32_t type = 0, size = 0;
                for (int i = 0; i < 4; ++i) {
                    // The byte passes through uint8_t first because char may be signed: 0xC8 would
                    // otherwise widen to 0xFFFFFFC8 and spoil the higher bytes.
                    type |= std::uint32_t(std::uint8_t(header[i])) << (8 * i);
                    size |= std::uint32_t(std::uint8_t(header[4 + i])) << (8 * i);
                }
                QByteArray body(qsizetype(size), Qt::Uninitialized);
                if (!readAll(server, body.data(), size)) return;
                if (type == 3) {
                    // A parameter body that doesn't parse is passed over, and the loop goes on
                    // with the next message.
                    if (const auto sets = H265ParameterSet::decode(body)) decoder.setParameterSet(sets->parameters);
                } else if (type == 2) {
                    decoder.decode(body);
                }
            }
        });

        auto sender = std::make_shared<Sender>();
        sender->fd = client;
        sender->timeline = &timeline;
        const double cpuBefore = bench::processCpuSeconds();
        {
            // The encoder lives only in this block, so it is destroyed before the CPU time is read
            // and before its socket is closed.
            VideoStreamEncoder encoder(kCMVideoCodecType_H264, 1920, 1080, 30, sender);
            const Clock::time_point start = Clock::now();
            for (int i = 0; i < kFrames; ++i) {
                // Each deadline is counted from the start, not from the previous frame, so one
                // late frame doesn't delay the rest. Frame 1 is due at 33,333 µs and frame 30 at
                // exactly 1 s.
                std::this_thread::sleep_until(start + std::chrono::microseconds(i * 1'000'000 / 30));
                {
                    std::lock_guard lock(timeline.mutex);
                    // Stamped before encode(), so the encoder's own time is counted. The lock must
                    // be released first: the encoder's callback takes the same mutex, and a
                    // std::mutex can't be locked twice by one thread.
                    timeline.pushed.push_back(Clock::now());
                }
                encoder.encode(pictures[std::size_t(i) % pictures.size()]);
            }
            std::unique_lock lock(timeline.mutex);
            // The condition is tested before waiting too, so pictures already decoded count. After
            // 10 s the run goes on regardless, and frames_decoded then shows fewer than 150. The
            // lock is released at the end of the block before the encoder is destroyed, so a last
            // callback can still take it.
            timeline.changed.wait_for(lock, std::chrono::seconds(10),
                                      [&] { return timeline.decoded.size() >= std::size_t(kFrames); });
        }
        const double cpu = bench::processCpuSeconds() - cpuBefore;
        ::shutdown(client, SHUT_RDWR);
        ::close(client);
        // Shutting down the client makes the reader's recv() return 0, which ends its loop. The
        // server socket is closed only after the join, so the reader never uses a closed
        // descriptor.
        reader.join();
        ::close(server);
        ::close(listener);

        std::lock_guard lock(timeline.mutex);
        std::vector<double> encoderMs, endToEndMs;
        // Stops at the shorter list, so frames that never came out add no sample.
        for (std::size_t i = 0; i < timeline.encoded.size() && i < timeline.pushed.size(); ++i)
            encoderMs.push_back(std::chrono::duration<double, std::milli>(timeline.encoded[i] - timeline.pushed[i]).count());
        for (std::size_t i = 0; i < timeline.decoded.size() && i < timeline.pushed.size(); ++i)
            endToEndMs.push_back(std::chrono::duration<double, std::milli>(timeline.decoded[i] - timeline.pushed[i]).count());
        state.counters["encoder_ms_median"] = percentile(encoderMs, 0.5);
        state.counters["encoder_ms_p99"] = percentile(encoderMs, 0.99);
        state.counters["end_to_end_ms_median"] = percentile(endToEndMs, 0.5);
        state.counters["end_to_end_ms_p99"] = percentile(endToEndMs, 0.99);
        state.counters["cpu_ms_per_frame"] = cpu * 1000.0 / kFrames;
        state.counters["frames_decoded"] = double(timeline.decoded.size());
    }
}
// Wall-clock time is used because the thread running the loop mostly sleeps. One iteration is
// already about 5 s of video.
BENCHMARK(BM_H264LoopbackLatency1080p30)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
