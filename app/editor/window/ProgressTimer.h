// The busy line of the script-generation form: "Generating script... ", an indeterminate
// bar and the minutes and seconds since the line came on screen. The count is the number
// of one-second ticks received while shown (it never reads the clock), and it starts
// again from 0:00 each time the line is shown. Main thread.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;

namespace vantle {

class ProgressTimer : public QWidget {
    Q_OBJECT
public:
    // Where the ticks come from: started when the line comes on screen, stopped when it
    // leaves. The default is a precise repeating timer of the main event loop, which
    // keeps firing while a menu is open or a slider is dragged.
    class Ticker {
    public:
        virtual ~Ticker() = default;
        virtual void start(int intervalMs, std::function<void()> tick) = 0;
        virtual void stop() = 0;
    };

    static constexpr int intervalMs = 1000;
    static const QString caption;   // "Generating script... "

    explicit ProgressTimer(QWidget* parent = nullptr);
    ProgressTimer(std::unique_ptr<Ticker> ticker, QWidget* parent = nullptr);
    ~ProgressTimer() override;

    // "%i:%02d" of whole minutes and seconds; an hour reads 60:00.
    static QString elapsedText(double elapsedSeconds);

    double elapsedTime() const { return elapsedTime_; }
    QLabel* captionLabel() const { return caption_; }
    QProgressBar* bar() const { return bar_; }
    QLabel* elapsedLabel() const { return elapsed_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tick();

    std::unique_ptr<Ticker> ticker_;
    double elapsedTime_ = 0;
    bool ticking_ = false;
    QLabel* caption_;
    QProgressBar* bar_;
    QLabel* elapsed_;
};

} // namespace vantle
