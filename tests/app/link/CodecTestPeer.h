// What the codec tests share: a drawn test picture, and delegates that record what an
// encoder or decoder hands them (in order, with the queue each call came on) so a test can
// wait for it and play the companion app's side with it.
#pragma once

#include "app/link/VideoStreamDecoder.h"
#include "app/link/VideoStreamEncoder.h"
#include "platform/dispatch/SerialQueue.h"

#include <QImage>
#include <QPainter>
#include <QFile>
#include <QStringList>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace vantle::test {

// Colour bars over a grey ramp with a dark disc: flat areas, hard edges and a gradient.
inline QImage codecTestPicture(int width, int height, int shift = 0)
{
    QImage image(width, height, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient ramp(0, 0, width, 0);
    ramp.setColorAt(0, QColor(16, 16, 16));
    ramp.setColorAt(1, QColor(235, 235, 235));
    painter.fillRect(image.rect(), ramp);
    const QColor bars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue};
    const int barWidth = width / 7;
    for (int i = 0; i < 7; ++i) painter.fillRect(i * barWidth, 0, barWidth, height / 2, bars[i]);
    painter.setBrush(QColor(40, 20, 60));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(width / 3 + shift, height * 3 / 4), height / 8, height / 8);
    return image;
}

inline PixelBufferRef codecTestFrame(int width, int height, int shift = 0)
{
    return PixelBuffer::fromImage(codecTestPicture(width, height, shift));
}

// Mean absolute difference over the colour channels of a BGRA frame and an image of
// the same size.
inline double meanDifference(const PixelBuffer& frame, const QImage& expected)
{
    const QImage actual = frame.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage wanted = expected.convertToFormat(QImage::Format_ARGB32);
    if (actual.size() != wanted.size()) return 255;
    double total = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(wanted.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x)
            total += std::abs(qRed(a[x]) - qRed(b[x])) + std::abs(qGreen(a[x]) - qGreen(b[x])) +
                     std::abs(qBlue(a[x]) - qBlue(b[x]));
    }
    return total / (3.0 * actual.width() * actual.height());
}

// Waits for a condition a queue brings about; the bound only keeps a broken build from
// hanging the run.
class Recorder {
public:
    bool waitUntil(const std::function<bool()>& done, std::chrono::seconds bound = std::chrono::seconds(60))
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, bound, done);
    }

    void record(const std::function<void()>& change)
    {
        {
            std::lock_guard lock(mutex);
            change();
        }
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
};

// A thread that lets an encoder or decoder go once told to. A delegate call can wait
// until that thread is asleep inside the release (on the codec's lock, as it waits for the
// call to return) and then check that the owner it was handed is still whole. Before it is
// told, the thread spins, so asleep means blocked in the release.
class ReleasingThread {
public:
    explicit ReleasingThread(std::function<void()> release) : release_(std::move(release)) {}
    ~ReleasingThread() { join(); }
    ReleasingThread(const ReleasingThread&) = delete;
    ReleasingThread& operator=(const ReleasingThread&) = delete;

    void start() { go_ = true; }
    // True once the thread sleeps; false when the bound passes first (a broken build).
    bool waitUntilBlocked(std::chrono::seconds bound = std::chrono::seconds(60))
    {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < end) {
            if (const pid_t tid = tid_.load(); tid != 0 && asleep(tid)) return true;
            std::this_thread::yield();
        }
        return false;
    }
    // Starts the release when nothing did, and waits for it to end.
    void join()
    {
        start();
        if (thread_.joinable()) thread_.join();
    }

private:
    static bool asleep(pid_t tid)
    {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
        if (!stat.open(QIODevice::ReadOnly)) return false;
        // "tid (name) state ...": the name may hold spaces and parentheses.
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0 || close + 2 >= line.size()) return false;
        const char state = line.at(close + 2);
        return state == 'S' || state == 'D';
    }

    std::function<void()> release_;
    std::atomic<pid_t> tid_{0};
    std::atomic<bool> go_{false};
    std::thread thread_{[this] {
        tid_ = ::gettid();
        while (!go_) std::this_thread::yield();
        release_();
    }};
};

class RecordingEncoderDelegate : public VideoEncoderDelegate, public Recorder {
public:
    void videoEncoderDidEncodeFrame(VideoStreamEncoder& encoder, const QByteArray& frame) override
    {
        const bool onCallBack = encoder.callBackQueue().isCurrent();
        record([&] {
            events.append(QStringLiteral("frame"));
            frames.append(frame);
            allOnCallBackQueue = allOnCallBackQueue && onCallBack;
        });
    }
    void videoEncoderDidExtractParameterSets(VideoStreamEncoder& encoder, const QList<QByteArray>& sets) override
    {
        const bool onCallBack = encoder.callBackQueue().isCurrent();
        record([&] {
            events.append(QStringLiteral("sets"));
            parameterSets.append(sets);
            allOnCallBackQueue = allOnCallBackQueue && onCallBack;
        });
    }
    void log(const QString& text, LogColor color) override
    {
        record([&] { logs.append({text, color}); });
    }
    void videoEncoderDidFailWithStatus(VideoStreamEncoder& encoder, OSStatus status) override
    {
        record([&] { failures.append(status); });
        if (onFailure) onFailure(encoder);
    }

    QStringList events;
    QList<QByteArray> frames;
    QList<QList<QByteArray>> parameterSets;
    QList<std::pair<QString, LogColor>> logs;
    QList<OSStatus> failures;
    bool allOnCallBackQueue = true;
    std::function<void(VideoStreamEncoder&)> onFailure;
};

class RecordingDecoderDelegate : public VideoDecoderDelegate, public Recorder {
public:
    explicit RecordingDecoderDelegate(bool wantsSamples = false) : wantsSamples_(wantsSamples) {}

    bool wantsSampleBuffers() const override { return wantsSamples_; }
    void videoDecoderDidDecodeImageBuffer(VideoStreamDecoder& decoder, const PixelBufferRef& imageBuffer,
                                          MediaTime) override
    {
        const bool onCallBack = decoder.callBackQueue().isCurrent();
        record([&] {
            ++imageCount;
            lastImage = imageBuffer;
            imagesOnCallBackQueue = imagesOnCallBackQueue && onCallBack;
        });
    }
    void videoDecoderDidDecodeSampleBuffer(VideoStreamDecoder& decoder, const PixelBufferRef& sampleBuffer) override
    {
        const bool onDecode = decoder.decodeQueue().isCurrent();
        record([&] {
            ++sampleCount;
            lastSample = sampleBuffer;
            samplesOnDecodeQueue = samplesOnDecodeQueue && onDecode;
        });
    }
    void log(const QString& text, LogColor color) override
    {
        record([&] { logs.append({text, color}); });
    }
    void videoDecoderDidFailWithStatus(VideoStreamDecoder&, OSStatus status) override
    {
        record([&] { failures.append(status); });
    }

    // Only the newest of each is held, as the owners do: the decoder's pool is small.
    qsizetype imageCount = 0;
    PixelBufferRef lastImage;
    qsizetype sampleCount = 0;
    PixelBufferRef lastSample;
    QList<std::pair<QString, LogColor>> logs;
    QList<OSStatus> failures;
    bool imagesOnCallBackQueue = true;
    bool samplesOnDecodeQueue = true;

private:
    bool wantsSamples_;
};

// The parameter sets as a companion app sends them: 4 bytes before every NAL unit.
inline QList<QByteArray> asSentByPeer(const QList<QByteArray>& bare)
{
    QList<QByteArray> sent;
    for (const QByteArray& unit : bare) sent.append(QByteArray("\x00\x00\x00\x01", 4) + unit);
    return sent;
}

} // namespace vantle::test
