/*
 * Lets the user read, type or measure the delay of the router's current source. The panel keeps no
 * number of its own: reload() fills the field from the stored defaults, and commit() hands a typed
 * number to the device and then reloads. Calculate dismisses the panel first, then queues the
 * shared starter on the main queue with a copy of the source.
 */
#include "app/audio-ui/AudioDelayPanel.h"

#include "app/audio/AudioRoutable.h"
#include "app/audio/AvailableAudioInputDevice.h"
#include "app/shell/SystemSymbol.h"
#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"

#include <QBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <climits>

namespace vantle {

namespace {
// A function-local static, built on first use, so installing a starter does not depend on the
// order of static initialisation. It stays empty until one is set.
AudioDelayPanel::CalculationStarter& starter()
{
    static AudioDelayPanel::CalculationStarter installed;
    return installed;
}
} // namespace

void AudioDelayPanel::setCalculationStarter(CalculationStarter calculation) { starter() = std::move(calculation); }

int AudioDelayPanel::delayInMilliseconds(const AudioSourceSelection& source)
{
    if (source.kind() != AudioSourceSelection::Kind::device || !source.device()) return 0;
    return int(Defaults::standard().intValue(AvailableAudioInputDevice::delayKey(source.device()->id()), 0));
}

// The router must not be null, since reload() reads its source before the constructor returns;
// dismiss may be empty.
AudioDelayPanel::AudioDelayPanel(std::shared_ptr<AudioRoutable> router, std::function<void()> dismiss,
                                 QWidget* parent)
    : QWidget(parent), router_(std::move(router)), dismiss_(std::move(dismiss)), field_(new QLineEdit(this)),
      calculate_(new QPushButton(SystemSymbol::icon(QStringLiteral("hands.clap.fill")), tr("Calculate"), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(new QLabel(tr("Delay"), this));
    field_->setAccessibleName(tr("Delay"));
    field_->setPlaceholderText(tr("Delay"));
    field_->setValidator(new QIntValidator(INT_MIN, INT_MAX, field_));
    field_->setAlignment(Qt::AlignRight);
    field_->setMaximumWidth(60);
    row->addWidget(field_);
    row->addWidget(new QLabel(tr("ms"), this));
    column->addLayout(row);
    calculate_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    column->addWidget(calculate_, 0, Qt::AlignHCenter);

    connect(field_, &QLineEdit::editingFinished, this, &AudioDelayPanel::commit);
    connect(calculate_, &QPushButton::clicked, this, &AudioDelayPanel::calculate);
    reload();
}

void AudioDelayPanel::reload() { field_->setText(QLocale().toString(delayInMilliseconds(router_->source()))); }

void AudioDelayPanel::commit()
{
    const AudioSourceSelection& source = router_->source();
    bool ok = false;
    const int typed = QLocale().toInt(field_->text(), &ok);
    if (ok && source.kind() == AudioSourceSelection::Kind::device && source.device())
        source.device()->setDelay(typed);
    // Runs after a failed parse too, so unusable text gives way to the stored number, and a good
    // one is shown again in the locale's format.
    reload();
}

void AudioDelayPanel::calculate()
{
    // A copy, unlike the reference in commit(): the dismissal may destroy this panel, so nothing
    // after it touches a member.
    const AudioSourceSelection source = router_->source();
    if (dismiss_) dismiss_();
    // After the dismissal, on the main queue, as its own piece of work.
    MainQueue::async([source] {
        // Looked up when the queued work runs, so a starter installed after the click still
        // counts.
        if (starter()) starter()(source);
        else logLine(QStringLiteral("No delay calibration available for ") + source.id());
    });
}

} // namespace vantle
