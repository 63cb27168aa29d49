// The trimming bar of a movie player view: two handles that pick the kept stretch of the
// movie (the start handle never passes the end handle), the stretch's times, and "Trim"
// and "Cancel". It only reports the user's answer; the player view applies it. Main thread.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;

namespace vantle {

class TrimmingBar : public QWidget {
    Q_OBJECT
public:
    explicit TrimmingBar(QWidget* parent = nullptr);

    // The movie's length and the stretch the handles start on, in seconds.
    void begin(double duration, double start, double end);
    double start() const;
    double end() const;
    void setStart(double seconds);
    void setEnd(double seconds);

    QSlider* startHandle() const { return start_; }
    QSlider* endHandle() const { return end_; }
    QPushButton* trimButton() const { return trim_; }
    QPushButton* cancelButton() const { return cancel_; }

signals:
    void confirmed(double start, double end);
    void cancelled();

private:
    void refreshTimes();

    QSlider* start_;
    QSlider* end_;
    QLabel* times_;
    QPushButton* trim_;
    QPushButton* cancel_;
};

} // namespace vantle
