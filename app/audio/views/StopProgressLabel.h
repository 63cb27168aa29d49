// The music pad's stop symbol inside a ring showing how far the track has played (0 to 1).
#pragma once

#include <QWidget>

namespace vantle {

class StopProgressLabel : public QWidget {
    Q_OBJECT
public:
    explicit StopProgressLabel(double progress = 0.0, QWidget* parent = nullptr);

    double progress() const { return progress_; }
    // Clamped to 0...1.
    void setProgress(double progress);

    QSize sizeHint() const override { return {22, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double progress_ = 0.0;
};

} // namespace vantle
