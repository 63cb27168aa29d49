// A two-bar chart: "Playhead" at 0 and "Input" at a value, over the category "Source",
// its value axis titled by the caller. Main thread.
#pragma once

#include <QWidget>

namespace vantle {

class AudioDebugBarChart : public QWidget {
    Q_OBJECT
public:
    explicit AudioDebugBarChart(QString valueTitle, QWidget* parent = nullptr);

    const QString& valueTitle() const { return valueTitle_; }
    double inputValue() const { return input_; }
    void setInputValue(double value);

    QSize sizeHint() const override { return {180, 160}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString valueTitle_;
    double input_ = 0;
};

} // namespace vantle
