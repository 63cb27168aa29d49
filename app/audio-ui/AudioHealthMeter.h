// The drift-correction counters of one source's channel as two status dots, green at 0
// and orange otherwise; the full form writes each counter's number beside its dot, the
// compact form stacks the two dots. Re-reads the counters twice a second while shown and
// whenever the router announces a change; it only reads (each counter one whole 32-bit
// value the audio thread writes), so no lock is taken. Main thread.
#pragma once

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <memory>

namespace vantle {

class AudioRoutable;
class MeterRefresh;
class Settings;
class VKMixableChannelModule;

class AudioHealthMeter : public QWidget {
    Q_OBJECT
public:
    static constexpr int dotSize = 6;
    static constexpr int refreshMs = 500;

    // Holds the channel for as long as the meter lives.
    AudioHealthMeter(std::shared_ptr<AudioRoutable> router, std::shared_ptr<VKMixableChannelModule> channelModule,
                     bool compact, QWidget* parent = nullptr);

    // Whether a host shows a meter for the router: the setting is on and the router has a channel.
    static bool shown(const Settings& settings, const AudioRoutable& router);
    // For a host: drops `current` when it should no longer be shown (or shows another
    // channel) and makes one when it should; answers the new meter for the host to place.
    static AudioHealthMeter* follow(AudioHealthMeter*& current, const std::shared_ptr<AudioRoutable>& router,
                                    bool compact, QWidget* parent);
    static QColor dotColor(std::uint32_t counter);
    static QString counterText(std::uint32_t counter);

    bool compact() const { return compact_; }
    const std::shared_ptr<VKMixableChannelModule>& channelModule() const { return channelModule_; }
    MeterRefresh& refresh() const { return *refresh_; }

    struct Reading {
        std::uint32_t lowWatermark = 0;
        std::uint32_t lowWatermarkSampleCount = 0;
    };
    // What the meter shows now (read again on every call).
    Reading reading() const;
    // What it drew last.
    const Reading& drawn() const { return drawn_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<AudioRoutable> router_;
    std::shared_ptr<VKMixableChannelModule> channelModule_;
    bool compact_;
    MeterRefresh* refresh_;
    Reading drawn_;
};

} // namespace vantle
