// The one editor of a document's planned start time: a dimmed clock button while no start
// hour is set, else an hour-and-minute field labelled "Countdown to " with a clear button.
// It edits the configuration's startingHour and startingMinute directly and follows their
// changes, so two editors on one document always agree. Main thread only.
#pragma once

#include <QTime>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QTimeEdit;
class QToolButton;

namespace vantle {

class TarquelleDocConfiguration;

class StartTimeEditor : public QWidget {
    Q_OBJECT
public:
    explicit StartTimeEditor(std::shared_ptr<TarquelleDocConfiguration> config, QWidget* parent = nullptr);

    // What the field shows for a stored hour and minute (minute none reads as 0); values
    // out of range are clamped rather than refused.
    static QTime shownTime(std::optional<qint64> hour, std::optional<qint64> minute);
    // Stores a picked time: an hour or minute of 0 is stored as none.
    static void store(TarquelleDocConfiguration& config, const QTime& time);

    QToolButton* clockButton() const { return clock_; }
    QTimeEdit* timeField() const { return field_; }
    QToolButton* clearButton() const { return clear_; }
    // Whether the field form (a start time is set) shows.
    bool showsTime() const;

    // Where the clock button reads the current hour; tests replace it.
    static std::function<QTime()>& currentTime();

private:
    void refresh();

    std::shared_ptr<TarquelleDocConfiguration> config_;
    QToolButton* clock_;
    QWidget* timeForm_;
    QLabel* label_;
    QTimeEdit* field_;
    QToolButton* clear_;
    bool updating_ = false;
};

} // namespace vantle
