// The detail popup of one audio source: its fader, full meter and readout, the
// microphone delay with the clap test, headphone monitoring and disconnecting. Works on
// any router (the engine's or a placeholder) through the router interface; a router
// without a meter shows fixed placeholder readings. Main thread.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;
class QPushButton;
class QToolButton;

namespace vantle {

class AudioDelayPanel;
class AudioHealthMeter;
class AudioFader;
class AudioRoutable;
class FullAudioMeter;
class LUFSInfoView;
class LUFSMeterable;

class AudioControlPanel : public QWidget {
    Q_OBJECT
public:
    // `dismiss` closes the popup that shows the panel (a plain close when none is given).
    AudioControlPanel(std::shared_ptr<AudioRoutable> router, std::function<void()> dismiss = {},
                      QWidget* parent = nullptr);

    // Opens the panel as a popup below `anchor`; it deletes itself once closed.
    static AudioControlPanel* popUp(std::shared_ptr<AudioRoutable> router, QWidget* anchor);

    // The readings shown for a router with no meter.
    static std::shared_ptr<const LUFSMeterable> placeholderMeter();

    AudioFader* fader() const { return fader_; }
    FullAudioMeter* fullMeter() const { return fullMeter_; }
    LUFSInfoView* readout() const { return readout_; }
    AudioDelayPanel* delayPanel() const { return delay_; }
    QPushButton* monitoringButton() const { return monitoring_; }
    QPushButton* disconnectButton() const { return disconnect_; }
    QToolButton* closeButton() const { return close_; }
    // The drift counters, shown while "Show Audio Health Meters" is on and the router has a channel.
    AudioHealthMeter* healthMeter() const { return healthMeter_; }

    // Monitoring label text for a state: "Headphone Monitoring | On" or "... | Off".
    static QString monitoringText(bool on);
    static QString monitoringImageName(bool on) { return on ? QStringLiteral("headphones") : QStringLiteral("headphones.slash"); }

private:
    void refresh();
    void disconnectSource();
    void refreshHealth();

    std::shared_ptr<AudioRoutable> router_;
    std::function<void()> dismiss_;
    QLabel* title_;
    QToolButton* close_;
    AudioFader* fader_;
    FullAudioMeter* fullMeter_;
    LUFSInfoView* readout_;
    AudioDelayPanel* delay_;
    QPushButton* monitoring_;
    QPushButton* disconnect_;
    QVBoxLayout* health_;
    AudioHealthMeter* healthMeter_ = nullptr;
};

} // namespace vantle
