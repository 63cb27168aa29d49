/*
 * Builds the row of transport widgets for one movie publisher and keeps them in step with it.
 * Clicks, picks and drags are passed to the publisher; its change signal, or the audio router's,
 * then runs refresh(), which rereads everything the row shows. The static time helpers depend on
 * no row, and the constructor takes whichever formatters the caller wants. refresh() touches all
 * the widgets, so the constructor calls it last.
 */
#include "app/sources/views/MovieFramePublisherControls.h"

#include "app/audio/AudioRouter.h"
#include "app/sources/MovieAudioRouting.h"
#include "app/sources/MovieFramePublisher.h"
#include "platform/fonts/FixedPitchFont.h"

#include <QComboBox>
#include <QHash>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace vantle {

namespace {

// The scrubber works in thousandths of the movie: dragging it to 250 seeks to 0.25, and refresh()
// maps the publisher's normalised time back the same way.
constexpr int scrubberSteps = 1000;

// The platform symbols by name, drawn with the desktop's icon theme.
QIcon iconFor(const QString& symbol)
{
    // A symbol without an entry gives an empty theme name and so no icon. A new symbol used by the
    // row needs its entry here.
    static const QHash<QString, QString> themeNames{
        {"speaker.slash.fill", "audio-volume-muted"}, {"speaker.wave.2.fill", "audio-volume-high"},
        {"gobackward.5", "media-seek-backward"},      {"play.fill", "media-playback-start"},
        {"pause.fill", "media-playback-pause"},
    };
    return QIcon::fromTheme(themeNames.value(symbol));
}

// The text shows only while the button has no icon, for example when the desktop's theme lacks the
// name.
QToolButton* makeButton(QWidget* parent, const QString& fallbackText)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);   // plain style
    button->setText(fallbackText);
    button->setContentsMargins(8, 8, 8, 8);
    return button;
}

// Whole seconds, as the date-components formatter counts them.
qint64 wholeSeconds(double seconds) { return std::isfinite(seconds) ? qint64(std::trunc(seconds)) : 0; }

} // namespace

// refresh() finds the current rate by exact float comparison with these values, which survive the
// trip through double in the combo box unchanged.
const std::vector<float>& MovieFramePublisherControls::playbackRates()
{
    static const std::vector<float> rates{0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f};
    return rates;
}

// The fraction is cut off, not rounded, and the sign is put before the whole text: -65.9 gives
// "-1m 5s". NaN and infinity count as zero.
QString MovieFramePublisherControls::abbreviatedDuration(double seconds)
{
    const qint64 total = wholeSeconds(seconds);
    const qint64 magnitude = std::abs(total);
    // For 4500 seconds: h = 1, m = 75 % 60 = 15, s = 0, so the text is "1h 15m".
    const qint64 h = magnitude / 3600, m = magnitude / 60 % 60, s = magnitude % 60;
    QStringList parts;
    if (h) parts << QStringLiteral("%1h").arg(h);
    if (m) parts << QStringLiteral("%1m").arg(m);
    // With no larger unit the seconds are written even when zero, so a zero duration reads "0s"
    // and not an empty text.
    if (s || parts.isEmpty()) parts << QStringLiteral("%1s").arg(s);
    return (total < 0 ? QStringLiteral("-") : QString()) + parts.join(QLatin1Char(' '));
}

// Minutes run on past 59 instead of turning into hours, and two digits are only the least width:
// 6000 seconds gives "100:00". The sign comes from the whole seconds, so -0.5 reads "00:00".
QString MovieFramePublisherControls::positionalTime(double seconds)
{
    const qint64 total = wholeSeconds(seconds);
    const qint64 magnitude = std::abs(total);
    return (total < 0 ? QStringLiteral("-") : QString()) +
           QStringLiteral("%1:%2").arg(magnitude / 60, 2, 10, QLatin1Char('0')).arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

MovieFramePublisherControls::MovieFramePublisherControls(std::shared_ptr<MovieFramePublisher> vendor,
                                                         Formatter durationFormatter, Formatter timeFormatter,
                                                         QWidget* parent)
    : QWidget(parent), vendor_(std::move(vendor)), durationFormatter_(std::move(durationFormatter)),
      timeFormatter_(std::move(timeFormatter))
{
    auto* row = new QHBoxLayout(this);
    row->setAlignment(Qt::AlignVCenter);
    mute_ = makeButton(this, QStringLiteral("Mute"));
    back_ = makeButton(this, QStringLiteral("-5"));
    back_->setIcon(iconFor(QStringLiteral("gobackward.5")));
    rate_ = new QComboBox(this);
    rate_->setAccessibleName(QStringLiteral("Rate"));   // the label is not shown
    // The number is stored beside its text, so picking a rate and finding the current one need no
    // parsing.
    for (float rate : playbackRates()) rate_->addItem(QString::asprintf("%1.2fx", double(rate)), double(rate));
    rate_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    playPause_ = makeButton(this, QStringLiteral("Play"));
    scrubber_ = new QSlider(Qt::Horizontal, this);
    scrubber_->setRange(0, scrubberSteps);
    const QFont mono = FixedPitchFont::system();
    currentTime_ = new QLabel(this);
    duration_ = new QLabel(this);
    currentTime_->setFont(mono);
    duration_->setFont(mono);
    for (QWidget* w : std::initializer_list<QWidget*>{mute_, back_, rate_, playPause_, scrubber_, currentTime_, duration_})
        row->addWidget(w);

    connect(mute_, &QToolButton::clicked, this, [this] { vendor_->toggleMute(std::nullopt); });
    connect(back_, &QToolButton::clicked, this, [this] { vendor_->skip(MediaTime::fromSeconds(-5, 30)); });
    // activated comes only from the user's choice. The setCurrentIndex() in refresh() does not
    // raise it, so showing a rate never sends it back to the publisher.
    connect(rate_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) vendor_->setPlaybackRate(float(rate_->itemData(index).toDouble()));
    });
    connect(playPause_, &QToolButton::clicked, this, [this] { vendor_->paused = !vendor_->paused.get(); });
    // sliderMoved comes from dragging, not from setValue(), so following playback in refresh()
    // does not cause seeks.
    connect(scrubber_, &QSlider::sliderMoved, this,
            [this](int value) { vendor_->seek(double(value) / scrubberSteps); });

    // The publisher announces before storing; the row redraws once the value is stored.
    connect(vendor_.get(), &ObservableObject::changed, this, &MovieFramePublisherControls::refresh);
    // The muted state lives in the router, which announces its own changes; without this
    // connection the mute icon would not follow them.
    if (AudioRouter* router = vendor_->audioRouting()->router())
        connect(router, &ObservableObject::changed, this, &MovieFramePublisherControls::refresh);
    refresh();
}

MovieFramePublisherControls::~MovieFramePublisherControls() = default;

// Without a router the row shows the sound as on.
QString MovieFramePublisherControls::muteSymbol() const
{
    const AudioRouter* router = vendor_->audioRouting()->router();
    return router && router->isMuted.get() ? QStringLiteral("speaker.slash.fill") : QStringLiteral("speaker.wave.2.fill");
}

// The symbol stands for what a click will do, not for the present state: a paused movie shows
// "play.fill".
QString MovieFramePublisherControls::playPauseSymbol() const
{
    return vendor_->paused.get() ? QStringLiteral("play.fill") : QStringLiteral("pause.fill");
}

void MovieFramePublisherControls::refresh()
{
    // A change announced while the row is being redrawn must not start a second redraw inside the
    // first. The flag is cleared only on the last line, so an early return added below would stop
    // all later redraws.
    if (refreshing_) return;
    refreshing_ = true;
    mute_->setIcon(iconFor(muteSymbol()));
    mute_->setToolTip(muteSymbol());
    playPause_->setIcon(iconFor(playPauseSymbol()));
    playPause_->setText(vendor_->paused.get() ? QStringLiteral("Play") : QStringLiteral("Pause"));

    // A rate that is not on offer, such as 3.0, leaves -1, and the combo box then shows no
    // selection.
    int selected = -1;
    for (int i = 0; i < rate_->count(); ++i)
        if (float(rate_->itemData(i).toDouble()) == vendor_->playbackRate.get()) selected = i;
    rate_->setCurrentIndex(selected);

    // While the user holds the handle, playback must not pull it away. Otherwise a normalised time
    // of 0.4567 puts it at 457.
    if (!scrubber_->isSliderDown())
        scrubber_->setValue(int(std::lround(std::clamp(vendor_->normalisedTime.get(), 0.0, 1.0) * scrubberSteps)));

    // Time and length are each optional: a missing one hides its label, and a missing formatter
    // leaves the text empty.
    const auto& now = vendor_->currentTime.get();
    currentTime_->setVisible(now.has_value());
    currentTime_->setText(now && timeFormatter_ ? timeFormatter_(*now) : QString());
    const auto& length = vendor_->duration.get();
    duration_->setVisible(length.has_value());
    duration_->setText(length && durationFormatter_ ? durationFormatter_(length->seconds()) : QString());
    refreshing_ = false;
}

} // namespace vantle
