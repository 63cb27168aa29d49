/*
 * Ties a clock button and a time field to a configuration's starting hour and minute. User input
 * is written to the configuration, whose change signal leads to refresh(), and refresh() decides
 * which of the two controls shows. Since refresh() also sets the field, the updating_ flag keeps
 * that change from being taken for user input.
 */
#include "app/dashboard/StartTimeEditor.h"

#include "app/model/TarquelleDocConfiguration.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>
#include <QToolButton>

namespace vantle {

namespace {

QToolButton* dimmedButton(const QString& icon, const QString& fallback, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(QIcon::fromTheme(icon));
    // An icon theme without this name yields a null icon, so the symbol text stands in.
    if (button->icon().isNull()) button->setText(fallback);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QToolButton { color: rgba(255, 255, 255, 102); }"));
    return button;
}

} // namespace

// Returns a reference to one function-local static, so assigning to it changes the clock for all
// editors.
std::function<QTime()>& StartTimeEditor::currentTime()
{
    static std::function<QTime()> clock = [] { return QTime::currentTime(); };
    return clock;
}

StartTimeEditor::StartTimeEditor(std::shared_ptr<TarquelleDocConfiguration> config, QWidget* parent)
    : QWidget(parent),
      config_(std::move(config)),
      clock_(dimmedButton(QStringLiteral("chronometer"), QStringLiteral("\u23F2"), QStringLiteral("Set countdown timer"), this)),
      timeForm_(new QWidget(this)),
      label_(new QLabel(QStringLiteral("Countdown to "), timeForm_)),
      field_(new QTimeEdit(timeForm_)),
      clear_(dimmedButton(QStringLiteral("edit-clear"), QStringLiteral("\u2715"), QStringLiteral("Clear"), timeForm_))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(clock_);
    row->addWidget(timeForm_);
    auto* form = new QHBoxLayout(timeForm_);
    form->setContentsMargins(0, 0, 0, 0);
    form->addWidget(label_);
    form->addWidget(field_);
    form->addWidget(clear_);
    field_->setDisplayFormat(QStringLiteral("HH:mm"));
    field_->setFocusPolicy(Qt::ClickFocus);

    // Only the hour decides whether a start time is set; the minute is left as it was.
    connect(clock_, &QToolButton::clicked, this, [this] { config_->startingHour = qint64(currentTime()().hour()); });
    // Dropping the hour alone brings the clock button back; a stored minute of 30 survives and
    // shows again once an hour is set.
    connect(clear_, &QToolButton::clicked, this, [this] { config_->startingHour = std::nullopt; });
    connect(field_, &QTimeEdit::timeChanged, this, [this](const QTime& time) {
        if (!updating_) store(*config_, time);
    });
    // The configuration hands the new value before storing it: read again once stored.
    connect(config_.get(), &ObservableObject::changed, this, &StartTimeEditor::refresh);
    refresh();
}

// A stored 27 and 75 shows as 23:59. Clamping happens in 64 bits, before the cast to int, so a
// huge value cannot wrap into range.
QTime StartTimeEditor::shownTime(std::optional<qint64> hour, std::optional<qint64> minute)
{
    // A configuration edited outside the program may hold anything; show the nearest time.
    const int h = int(std::clamp<qint64>(hour.value_or(0), 0, 23));
    const int m = int(std::clamp<qint64>(minute.value_or(0), 0, 59));
    return QTime(h, m);
}

// A picked 14:00 becomes hour 14 and no minute, which shownTime() turns back into 14:00.
void StartTimeEditor::store(TarquelleDocConfiguration& config, const QTime& time)
{
    config.startingHour = time.hour() == 0 ? std::nullopt : std::optional<qint64>(time.hour());
    config.startingMinute = time.minute() == 0 ? std::nullopt : std::optional<qint64>(time.minute());
}

// isHidden() reads the state set by refresh(), so the answer holds even while the editor's window
// is not on screen.
bool StartTimeEditor::showsTime() const { return !timeForm_->isHidden(); }

void StartTimeEditor::refresh()
{
    const auto hour = config_->startingHour.get();
    clock_->setVisible(!hour);
    timeForm_->setVisible(hour.has_value());
    if (hour) {
        // setTime() emits timeChanged at once; without the flag a stored hour of 27 would be
        // overwritten by the 23 shown for it.
        updating_ = true;
        field_->setTime(shownTime(hour, config_->startingMinute.get()));
        updating_ = false;
    }
}

} // namespace vantle
